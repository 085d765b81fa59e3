#include "files/channel_table.h"

#include <new>
#include <optional>
#include <utility>

#include "files/device_name.h"
#include "files/failure.h"
#include "files/input_channel.h"
#include "files/output_channel.h"
#include "files/path_folding.h"
#include "files/stop_request.h"

namespace quentix::files {

struct ChannelTable::ChannelRecord {
  FileMode mode = FileMode::kInput;
  // The folded full path of a disk file, or the device's name.
  Text full_path;
  // A disk file rather than a character device: a Ctrl-Z byte ends its data.
  bool disk = true;
  std::optional<FileIdentity> identity;
  std::unique_ptr<HostFile> handle;
  // The side of the channel's mode. Declared after the handle they use, so they go first.
  std::optional<InputChannel> input;
  std::optional<OutputChannel> output;
};

namespace {

bool ValidChannel(int channel) { return channel >= kFirstChannel && channel <= kLastChannel; }

std::size_t Slot(int channel) { return static_cast<std::size_t>(channel); }

}  // namespace

ChannelTable::ChannelTable(FileSystem& file_system) : file_system_(file_system) {}

ChannelTable::~ChannelTable() {
  try {
    CloseAll();
  } catch (...) {
    // Every channel is closed by now; nothing is left to tell the failure to.
  }
}

void ChannelTable::OpenFile(const Text& path, int channel, FileMode mode) {
  try {
    OpenChannel(path, channel, mode);
  } catch (const std::bad_alloc&) {
    RaiseFailure(FailureKind::kOutOfMemory);  // no room for the channel's record
  }
}

void ChannelTable::OpenChannel(const Text& path, int channel, FileMode mode) {
  if (path.empty()) RaiseFailure(FailureKind::kBadFileNameOrNumber);
  const std::optional<DeviceName> device = DeviceNameOf(path);
  FoldedPath folded;
  if (device) {
    folded.full = DeviceText(*device);
  } else {
    folded = FoldPath(path, file_system_.CurrentDrive(),
                      [this](char drive) { return file_system_.CurrentDirectory(drive); });
  }
  try {
    if (!ValidChannel(channel)) RaiseFailure(FailureKind::kBadFileNameOrNumber);
    if (records_[Slot(channel)]) RaiseFailure(FailureKind::kFileAlreadyOpen);

    if (mode == FileMode::kOutput) {
      // The same full path open on a disk channel, or the same host file under any spelling.
      const std::optional<FileIdentity> target = device ? file_system_.IdentifyDevice(*device, mode)
                                                        : file_system_.IdentifyFile(folded);
      for (const std::unique_ptr<ChannelRecord>& open : records_) {
        if (!open) continue;
        if (!device && open->disk && open->full_path == folded.full) RaiseFailure(FailureKind::kFileAlreadyOpen);
        if (target && open->identity == target) RaiseFailure(FailureKind::kFileAlreadyOpen);
      }
    }

    auto record = std::make_unique<ChannelRecord>();
    record->handle = device ? file_system_.OpenDevice(*device, mode) : file_system_.OpenFile(folded, mode);
    record->mode = mode;
    record->disk = !device;
    record->identity = record->handle->Identity();
    if (mode == FileMode::kInput) {
      // After a carriage return a line feed is looked for and consumed, but not on most devices.
      record->input.emplace(*record->handle, !device, !device || *device == DeviceName::kPipe);
    } else {
      // Only an ordinary disk file is cut at the first write-out, cut back after a failed one and
      // synced at the close.
      record->output.emplace(*record->handle, !device && record->handle->IsRegularFile());
    }
    record->full_path = folded.full;
    if (record->input) inputs_[Slot(channel)] = &*record->input;
    if (record->output) outputs_[Slot(channel)] = &*record->output;
    records_[Slot(channel)] = std::move(record);
  } catch (const Failure& failure) {
    throw failure.WithDetail({0, {}, folded.full});
  }
}

void ChannelTable::RaiseNotInput(int channel, FailureKind kind) {
  OpenRecord(channel);  // a channel that is not open is "Bad file name or number"
  RaiseFailure(kind);
}

void ChannelTable::PutBytes(int channel, std::string_view bytes) {
  if (bytes.empty()) return;  // as no PutByte at all
  ChannelRecord& record = OpenRecord(channel);
  if (!record.output) RaiseFailure(FailureKind::kBadFileMode);
  try {
    record.output->Put(bytes);
  } catch (...) {
    // A failed write-out closes its channel at once, before the failure is raised.
    Release(channel);
    throw;
  }
}

void ChannelTable::MarkRecordEnd(int channel) {
  ChannelRecord& record = OpenRecord(channel);
  if (!record.output) RaiseFailure(FailureKind::kBadFileMode);
  record.output->MarkRecordEnd();
}

void ChannelTable::CloseAll() {
  std::optional<Failure> first_failure;
  for (int channel = kFirstChannel; channel <= kLastChannel; ++channel) {
    if (!records_[Slot(channel)]) continue;
    // The record is released, and its file closed, whatever happens to its last block.
    const std::unique_ptr<ChannelRecord> record = Release(channel);
    if (!record->output) continue;
    try {
      record->output->Finish();
    } catch (const Failure& failure) {
      if (!first_failure) first_failure = failure;
    } catch (const StopRequest&) {
      // The program is ending: what a pipe or terminal would not take is dropped, and the stop
      // signal, still pending, is the caller's to act on.
    }
  }
  if (first_failure) throw *first_failure;
}

bool ChannelTable::IsOpen(int channel) const { return ValidChannel(channel) && records_[Slot(channel)] != nullptr; }

std::uint64_t ChannelTable::LineFeedsInLines(int channel) const {
  const InputChannel* input = InputOf(channel);
  return input == nullptr ? 0 : input->line_feeds_in_lines();
}

std::string ChannelTable::HostPathOf(int channel) const {
  if (!IsOpen(channel)) return {};
  return records_[Slot(channel)]->handle->HostPath();
}

std::unique_ptr<ChannelTable::ChannelRecord> ChannelTable::Release(int channel) {
  inputs_[Slot(channel)] = nullptr;
  outputs_[Slot(channel)] = nullptr;
  return std::move(records_[Slot(channel)]);
}

ChannelTable::ChannelRecord& ChannelTable::OpenRecord(int channel) {
  if (!ValidChannel(channel) || !records_[Slot(channel)]) RaiseFailure(FailureKind::kBadFileNameOrNumber);
  return *records_[Slot(channel)];
}

}  // namespace quentix::files
