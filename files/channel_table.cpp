#include "files/channel_table.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <new>
#include <utility>

#include "files/device_name.h"
#include "files/end_of_file_mark.h"
#include "files/helper_thread.h"
#include "files/path_folding.h"
#include "files/read_ahead_file.h"
#include "files/write_behind_store.h"

namespace quentix::files {
namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;

bool ValidChannel(int channel) { return channel >= kFirstChannel && channel <= kLastChannel; }

std::size_t Slot(int channel) { return static_cast<std::size_t>(channel); }

// Fetches the next block into an input channel's buffer, or shows it where it was read ahead;
// false when the data has ended.
bool FetchBlock(ChannelRecord& record) {
  record.position = 0;
  record.fill = 0;
  record.data = record.buffer.data();
  record.buffer[0] = 0;
  if (!record.data_left) return false;
  if (record.data_ends_with_block) {
    record.data_left = false;
    return false;
  }
  std::size_t count = 0;
  std::size_t end_mark = 0;
  if (record.read_ahead != nullptr) {
    const ReadAheadFile::Block block = record.read_ahead->NextBlock(record.buffer.data());
    record.data = block.bytes;
    count = block.count;
    end_mark = block.end_mark;
  } else {
    count = record.handle->Read(record.buffer.data(), kBlockSize);
    end_mark = record.disk ? FirstEndOfFileMark(record.buffer.data(), count) : count;
  }
  // A Ctrl-Z byte ends a disk file's data: it and all after it are never delivered.
  if (record.disk && end_mark < count) {
    count = end_mark;
    record.data_ends_with_block = true;
  }
  // The 0 after the data stops a line scan; a Ctrl-Z cut may have put the mark where it goes.
  record.data[count] = 0;
  if (count == 0) {
    record.data_left = false;
    return false;
  }
  record.fill = count;
  return true;
}

// True when a byte is there to read at `position`, fetching a block when the buffer is used up.
bool HasByte(ChannelRecord& record) { return record.position < record.fill || FetchBlock(record); }

// The position of the first carriage return, line feed or byte 0 at or after `from`; the 0
// after the buffer's data ends every search.
std::size_t NextLineByte(const ChannelRecord& record, std::size_t from) {
  const char* const buffer = record.data;
#if defined(__SSE2__)
  // One test finds every byte up to 13, which takes in all three; the few other control bytes
  // among them are passed over one by one.
  const __m128i thirteen = _mm_set1_epi8(kCarriageReturn);
  for (const char* bytes = buffer + from;; bytes += kScanWidth) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const __m128i up_to_13 = _mm_cmpeq_epi8(_mm_min_epu8(block, thirteen), block);
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(up_to_13)); mask != 0; mask &= mask - 1) {
      const auto at = static_cast<std::size_t>(__builtin_ctz(mask));
      const char byte = bytes[at];
      if (byte == kCarriageReturn || byte == kLineFeed || byte == 0) return static_cast<std::size_t>(bytes - buffer) + at;
    }
  }
#else
  return from + std::strcspn(buffer + from, "\r\n");
#endif
}

void Append(Text& line, const char* bytes, std::size_t count) {
  if (line.size() + count > kMaxLineLength) RaiseFailure(FailureKind::kIllegalFunctionCall);
  line.append(bytes, count);
}

// After a line feed: the line feeds that follow it directly belong to the line, and so does a
// carriage return directly after them, which then does not end the line.
void GatherLineFeeds(ChannelRecord& record, Text& line) {
  while (HasByte(record)) {
    const char byte = record.data[record.position];
    if (byte != kLineFeed && byte != kCarriageReturn) return;
    Append(line, &byte, 1);
    if (byte == kLineFeed) ++record.line_feeds_in_lines;
    ++record.position;
    if (byte == kCarriageReturn) return;
  }
}

// Gathers one line from the buffer, a run of ordinary bytes at a time.
void GatherLine(ChannelRecord& record, Text& line) {
  for (;;) {
    const std::size_t stop = NextLineByte(record, record.position);
    if (stop > record.position) Append(line, record.data + record.position, stop - record.position);
    record.position = stop;
    if (record.position == record.fill) {
      if (!FetchBlock(record)) return;  // the end of the data ends the line
      continue;
    }
    const char byte = record.data[record.position++];
    if (byte == kCarriageReturn) {
      if (record.looks_past_carriage_return && HasByte(record) &&
          record.data[record.position] == kLineFeed) {
        ++record.position;
      }
      return;
    }
    if (byte == kLineFeed) {
      Append(line, &byte, 1);
      ++record.line_feeds_in_lines;
      GatherLineFeeds(record, line);
    }
    // A byte 0 is dropped.
  }
}

}  // namespace

HelperThreads HelperThreadsWherePaying() {
  return HelperThreadsPay() ? HelperThreads::kForOrdinaryFiles : HelperThreads::kNone;
}

ChannelTable::ChannelTable(FileSystem& file_system, HelperThreads helpers)
    : file_system_(file_system), helpers_(helpers) {}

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
  record->full_path = std::move(folded.full);
  record->disk = !device;
  record->looks_past_carriage_return = !device || *device == DeviceName::kPipe;
  record->regular = !device && record->handle->IsRegularFile();
  record->identity = record->handle->Identity();
  if (helpers_ == HelperThreads::kForOrdinaryFiles && record->regular && mode == FileMode::kInput) {
    auto read_ahead = std::make_unique<ReadAheadFile>(std::move(record->handle), ReadAheadReaders());
    record->read_ahead = read_ahead.get();
    record->handle = std::move(read_ahead);
  }
  record->data = record->buffer.data();
  record->data_left = mode == FileMode::kInput;
  if (mode == FileMode::kOutput) {
    record->store = MakeDirectStore(*record->handle, record->regular);
    if (helpers_ == HelperThreads::kForOrdinaryFiles && record->regular) {
      record->store = std::make_unique<WriteBehindStore>(std::move(record->store));
    }
  }
  records_[Slot(channel)] = std::move(record);
}

Text ChannelTable::ReadLine(int channel) {
  Text line;
  ReadLine(channel, line);
  return line;
}

void ChannelTable::ReadLine(int channel, Text& line) {
  const std::string_view next = NextLine(channel, line);
  if (next.data() != line.data()) line.assign(next);  // a gathered line is in `line` already
}

std::string_view ChannelTable::ReadLineView(int channel) {
  return NextLine(channel, OpenRecord(channel).gathered);
}

std::string_view ChannelTable::NextLine(int channel, Text& storage) {
  ChannelRecord& record = OpenRecord(channel);
  if (record.mode != FileMode::kInput) RaiseFailure(FailureKind::kInputPastEndOfFile);
  if (!HasByte(record)) RaiseFailure(FailureKind::kInputPastEndOfFile);
  try {
    // The common case: the whole line and its carriage return and line feed in the buffer.
    const std::size_t stop = NextLineByte(record, record.position);
    if (stop + 1 < record.fill && record.data[stop] == kCarriageReturn &&
        record.data[stop + 1] == kLineFeed && record.looks_past_carriage_return) {
      const std::string_view line(record.data + record.position, stop - record.position);
      record.position = stop + 2;
      return line;
    }
    storage.clear();
    GatherLine(record, storage);
    return storage;
  } catch (const std::bad_alloc&) {
    RaiseFailure(FailureKind::kOutOfStringSpace);
  }
}

bool ChannelTable::AtEndOfFileSlow(int channel) {
  ChannelRecord& record = OpenRecord(channel);
  if (record.mode != FileMode::kInput) RaiseFailure(FailureKind::kBadFileMode);
  if (!record.data_left) return true;
  // Reading one byte and putting it back leaves it next in the buffer.
  return !HasByte(record);
}

void ChannelTable::CloseAll() {
  std::optional<FailureKind> first_failure;
  for (std::unique_ptr<ChannelRecord>& slot : records_) {
    if (!slot) continue;
    // The record is released whatever happens to its last block.
    std::unique_ptr<ChannelRecord> record = std::move(slot);
    if (record->mode != FileMode::kOutput) continue;
    std::optional<FailureKind> failure = WriteOut(*record);
    if (!failure) failure = record->store->Finish();
    if (failure && !first_failure) first_failure = failure;
  }
  if (first_failure) RaiseFailure(*first_failure);
}

bool ChannelTable::IsOpen(int channel) const { return ValidChannel(channel) && records_[Slot(channel)] != nullptr; }

std::uint64_t ChannelTable::LineFeedsInLines(int channel) const {
  if (!IsOpen(channel)) return 0;
  return records_[Slot(channel)]->line_feeds_in_lines;
}

std::string ChannelTable::HostPathOf(int channel) const {
  if (!IsOpen(channel)) return {};
  return records_[Slot(channel)]->handle->HostPath();
}

ChannelRecord& ChannelTable::OpenRecord(int channel) {
  if (!ValidChannel(channel) || !records_[Slot(channel)]) RaiseFailure(FailureKind::kBadFileNameOrNumber);
  return *records_[Slot(channel)];
}

void ChannelTable::PutByteSlow(int channel, std::uint8_t byte) {
  ChannelRecord& record = OpenRecord(channel);
  if (record.mode != FileMode::kOutput) RaiseFailure(FailureKind::kBadFileMode);
  if (record.fill == kBlockSize) {
    if (std::optional<FailureKind> failure = WriteOut(record)) CloseAfterFailure(channel, *failure);
  }
  record.buffer[record.fill++] = static_cast<char>(byte);
}

void ChannelTable::PutBytesSlow(int channel, std::string_view bytes) {
  ChannelRecord& record = OpenRecord(channel);
  if (record.mode != FileMode::kOutput) RaiseFailure(FailureKind::kBadFileMode);
  while (!bytes.empty()) {
    if (record.fill == kBlockSize) {
      if (std::optional<FailureKind> failure = WriteOut(record)) CloseAfterFailure(channel, *failure);
    }
    const std::size_t count = std::min(kBlockSize - record.fill, bytes.size());
    std::memcpy(record.buffer.data() + record.fill, bytes.data(), count);
    record.fill += count;
    bytes.remove_prefix(count);
  }
}

void ChannelTable::MarkRecordEnd(int channel) {
  ChannelRecord& record = OpenRecord(channel);
  if (record.mode != FileMode::kOutput) RaiseFailure(FailureKind::kBadFileMode);
  record.record_ends.set(record.fill);
}

std::optional<FailureKind> ChannelTable::WriteOut(ChannelRecord& record) {
  const std::optional<FailureKind> failure = record.store->Store(record.buffer.data(), record.fill, record.record_ends);
  record.fill = 0;
  record.record_ends.reset();
  return failure;
}

void ChannelTable::CloseAfterFailure(int channel, FailureKind kind) {
  records_[Slot(channel)].reset();
  RaiseFailure(kind);
}

}  // namespace quentix::files
