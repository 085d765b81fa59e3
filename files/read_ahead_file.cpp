#include "files/read_ahead_file.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "files/end_of_file_mark.h"
#include "files/helper_thread.h"
#include "files/processor_pause.h"

namespace quentix::files {
namespace {

// How long a side spins before it sleeps. The channel, which expects its next block within a
// microsecond or so, spins the longer: each time it sleeps, a reader pays for waking it.
constexpr int kReaderSpins = 400;
constexpr int kChannelSpins = 4000;
// A reader that waits for free slots sleeps this long at a time, then looks again: the channel,
// which frees the slots, does not wake it for them. A wake-up costs the waking thread more than
// a block (on a virtual machine, tens of microseconds), and the channel's thread sets the pace.
// After this many naps without room (2 ms: the channel has stalled, its output blocked by a
// full pipe or a slow terminal), the reader sleeps until the channel wakes it, which it then
// does once a batch of slots is free again.
constexpr std::chrono::microseconds kReaderNap{50};
constexpr int kNapsBeforeSleep = 40;

}  // namespace

ReadAheadFile::ReadAheadFile(std::unique_ptr<HostFile> file, int readers)
    : file_(std::move(file)), reader_count_(std::clamp(readers, 1, kMostReaders)) {}

ReadAheadFile::~ReadAheadFile() { StopReaders(); }

std::size_t ReadAheadFile::Read(char* bytes, std::size_t size) {
  if (size == 0) return 0;
  if (delivered_ == pending_.count) {
    pending_ = NextBlock(bounce_.data());
    delivered_ = 0;
  }
  const std::size_t count = std::min(size, pending_.count - delivered_);
  if (count == 0) return 0;  // the end of the data
  std::memcpy(bytes, pending_.bytes + delivered_, count);
  delivered_ += count;
  return count;
}

ReadAheadFile::Block ReadAheadFile::NextBlock(char* buffer) {
  if (!direct_only_ && readers_.empty() && ++direct_reads_ > kDirectReads) StartReaders();
  if (readers_.empty()) {
    const std::size_t count = file_->ReadAt(offset_, buffer, kBlockSize);
    offset_ += count;
    return Block{buffer, count, FirstEndOfFileMark(buffer, count)};
  }

  // The block handed out last is done with: its slot is freed with this one's wait, or in a batch.
  Slot& slot = AwaitBlock(next_block_);
  if (slot.failure) {
    const FailureKind failure = *slot.failure;
    StopReaders();
    RaiseFailure(failure);
  }
  offset_ += slot.count;
  ++next_block_;
  if (slot.count < kBlockSize) {
    // The data ended here when the block was read; whatever comes after is read directly. The
    // slot stays as it is until the next call.
    StopReaders();
    if (slot.count == 0) return NextBlock(buffer);
  } else {
    if ((next_block_ - 1) % kFreeBatch == 0) FreeUpTo(next_block_ - 1, /*before_waiting=*/false);
    // The next block is written on another processor: start fetching its slot while this one
    // is worked through. (Only a hint, never a wait: looking whether it is there yet would be.)
    const char* const next = reinterpret_cast<const char*>(&shared_->slots[next_block_ % kSlots]);
    for (std::size_t line = 0; line < sizeof(Slot); line += 64) __builtin_prefetch(next + line);
  }
  return Block{slot.bytes.data(), slot.count, slot.end_mark};
}

void ReadAheadFile::StartReaders() {
  shared_ = std::make_unique<Shared>();
  base_ = offset_;
  next_block_ = 0;
  woken_at_ = 0;
  for (int reader = 0; reader < reader_count_; ++reader) {
    std::thread thread = StartHelperThread([this, reader] { ReadBlocks(static_cast<std::uint64_t>(reader)); });
    if (!thread.joinable()) break;
    readers_.push_back(std::move(thread));
  }
  if (readers_.size() < static_cast<std::size_t>(reader_count_)) StopReaders();  // reading ahead needs every reader
}

void ReadAheadFile::StopReaders() {
  direct_only_ = true;
  if (readers_.empty()) return;
  shared_->stop.store(true);
  Wake(shared_->reader_wake);
  for (std::thread& reader : readers_) reader.join();
  readers_.clear();
}

void ReadAheadFile::ReadBlocks(std::uint64_t first) {
  Shared& shared = *shared_;
  for (std::uint64_t block = first;; block += static_cast<std::uint64_t>(reader_count_)) {
    // Wait for the block's slot to be free: spinning first, then napping, then asleep until a
    // batch is.
    const auto free = [&](std::uint64_t room) {
      return shared.stop.load() || block + room <= shared.freed.load() + kSlots;
    };
    for (int spin = 0; spin < kReaderSpins && !free(1); ++spin) PauseProcessor();
    if (!free(1)) {
      std::unique_lock<std::mutex> lock(shared.mutex);
      shared.readers_asleep.fetch_add(1);
      for (int nap = 0; nap < kNapsBeforeSleep && !free(kWakeRoom); ++nap) {
        shared.reader_wake.wait_for(lock, kReaderNap);
      }
      if (!free(kWakeRoom)) {
        shared.readers_sleeping.fetch_add(1);
        shared.reader_wake.wait(lock, [&] { return free(kWakeRoom); });
        shared.readers_sleeping.fetch_sub(1);
      }
      shared.readers_asleep.fetch_sub(1);
    }
    if (shared.stop.load()) return;

    Slot& slot = shared.slots[block % kSlots];
    slot.failure.reset();
    try {
      slot.count = file_->ReadAt(base_ + block * kBlockSize, slot.bytes.data(), kBlockSize);
    } catch (const Failure& failure) {
      // Carried over to the channel's thread, which raises it when it gets this far.
      slot.count = 0;
      slot.failure = failure.kind();
    }
    slot.end_mark = FirstEndOfFileMark(slot.bytes.data(), slot.count);
    const bool last = slot.count < kBlockSize;
    slot.filled.store(block + 1);
    if (shared.channel_sleeps_for.load() == block + 1) Wake(shared.channel_wake);
    if (last) return;  // the blocks after a short one are never delivered
  }
}

ReadAheadFile::Slot& ReadAheadFile::AwaitBlock(std::uint64_t block) {
  Shared& shared = *shared_;
  Slot& slot = shared.slots[block % kSlots];
  const auto ready = [&] { return slot.filled.load() == block + 1; };
  if (ready()) return slot;
  // The readers may be waiting for the slots used so far.
  FreeUpTo(block, /*before_waiting=*/true);
  for (int spin = 0; spin < kChannelSpins && !ready(); ++spin) PauseProcessor();
  if (!ready()) {
    std::unique_lock<std::mutex> lock(shared.mutex);
    shared.channel_sleeps_for.store(block + 1);
    shared.channel_wake.wait(lock, ready);
    shared.channel_sleeps_for.store(0);
  }
  return slot;
}

void ReadAheadFile::FreeUpTo(std::uint64_t block, bool before_waiting) {
  Shared& shared = *shared_;
  shared.freed.store(block);
  // Napping readers find the free slots when they next look; they are woken when the channel
  // itself is about to wait, since the block it waits for may be a sleeping reader's, and
  // readers asleep for good are woken once per batch of slots freed.
  if (before_waiting) {
    if (shared.readers_asleep.load() != 0) Wake(shared.reader_wake);
    return;
  }
  if (shared.readers_sleeping.load() == 0 || block - woken_at_ < kWakeRoom) return;
  woken_at_ = block;
  Wake(shared.reader_wake);
}

void ReadAheadFile::Wake(std::condition_variable& wake) {
  // Taking the lock puts the wake after a sleeper's last look or into its wait, never between.
  { const std::lock_guard<std::mutex> lock(shared_->mutex); }
  wake.notify_all();
}

}  // namespace quentix::files
