#include "files/channel_table.h"

#include <new>
#include <optional>
#include <utility>

#include "files/device_name.h"
#include "files/failure.h"
#include "files/path_folding.h"
#include "files/stop_request.h"

namespace quentix::files {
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
    records_[Slot(channel)].reset();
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
  for (std::unique_ptr<ChannelRecord>& slot : records_) {
    if (!slot) continue;
    // The record is released, and its file closed, whatever happens to its last block.
    const std::unique_ptr<ChannelRecord> record = std::move(slot);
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
  const ChannelRecord* record = InputRecord(channel);
  return record == nullptr ? 0 : record->input->line_feeds_in_lines();
}

std::string ChannelTable::HostPathOf(int channel) const {
  if (!IsOpen(channel)) return {};
  return records_[Slot(channel)]->handle->HostPath();
}

ChannelRecord& ChannelTable::OpenRecord(int channel) {
  if (!ValidChannel(channel) || !records_[Slot(channel)]) RaiseFailure(FailureKind::kBadFileNameOrNumber);
  return *records_[Slot(channel)];
}

}  // namespace quentix::files
