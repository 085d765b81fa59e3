#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "files/channel_record_sizes.h"
#include "files/file_system.h"

namespace quentix::files {

// An ordinary input file read ahead by one or more helper threads, taking turns block by block, in
// the same 512-byte reads the channel would make itself, so the channel's next block is
// usually there when it asks. The blocks are delivered in order, as the direct reads would
// have delivered them:
// - the first blocks are read directly, so a short file (a configuration) starts no thread;
// - a block that comes back short (the end of the data, as the file was then) ends the reading
//   ahead, and every later read is direct: the end is looked at again when the channel gets
//   there, so a file that grew meanwhile is read on;
// - a refused read is raised when the channel gets to that block, as the direct read would be.
class ReadAheadFile final : public HostFile {
 public:
  // How many blocks are read directly before the readers start: 64 KiB, more than a
  // configuration or a line that fails at its length limit ever needs.
  static constexpr int kDirectReads = 128;

  // The most readers a file is read ahead by.
  static constexpr int kMostReaders = 4;

  // `readers` (1 to kMostReaders) is how many threads read ahead.
  explicit ReadAheadFile(std::unique_ptr<HostFile> file, int readers = 2);
  ~ReadAheadFile() override;
  ReadAheadFile(const ReadAheadFile&) = delete;
  ReadAheadFile& operator=(const ReadAheadFile&) = delete;

  // A block of the file as NextBlock hands it out: `count` bytes at `bytes`, valid until the
  // next NextBlock or Read, followed by room for a 0 and a line scan's reach (kScanWidth),
  // which the caller may write; `end_mark` is where the first Ctrl-Z (byte 26) stands in it,
  // or `count` when there is none.
  struct Block {
    char* bytes = nullptr;
    std::size_t count = 0;
    std::size_t end_mark = 0;
  };
  // The next block, from the same 512-byte reads a direct reader makes: where it was read
  // ahead, in place (no copy), else read into `buffer` (kBlockSize + kScanWidth bytes). A
  // count of 0 is the end of the data.
  Block NextBlock(char* buffer);

  std::size_t Read(char* bytes, std::size_t size) override;
  std::size_t ReadAt(std::uint64_t offset, char* bytes, std::size_t size) override {
    return file_->ReadAt(offset, bytes, size);
  }
  WriteResult Write(const char* bytes, std::size_t size) override { return file_->Write(bytes, size); }
  std::optional<FailureKind> Truncate(std::uint64_t length) override { return file_->Truncate(length); }
  std::optional<FailureKind> Sync() override { return file_->Sync(); }
  bool IsRegularFile() const override { return file_->IsRegularFile(); }
  std::optional<FileIdentity> Identity() const override { return file_->Identity(); }

 private:
  static constexpr std::size_t kSlots = 256;
  // A sleeping reader goes on when this many slots are free again.
  static constexpr std::uint64_t kWakeRoom = kSlots / 2;
  // The channel makes the slots it has used free for the readers this many at a time.
  static constexpr std::uint64_t kFreeBatch = 8;

  struct alignas(64) Slot {
    // 1 + the number of the block in it once it is filled; 0 before.
    std::atomic<std::uint64_t> filled{0};
    std::size_t count = 0;
    std::size_t end_mark = 0;
    std::optional<FailureKind> failure;
    std::array<char, kBlockSize + kScanWidth> bytes{};
  };

  // Shared by the channel's thread and the readers.
  struct Shared {
    std::array<Slot, kSlots> slots;
    // Blocks before this number are used up: their slots may be filled again.
    alignas(64) std::atomic<std::uint64_t> freed{0};
    std::atomic<bool> stop{false};
    alignas(64) std::atomic<int> readers_asleep{0};
    // Of those, the readers that have given up napping and wait to be woken; a line of its own,
    // as the channel looks at it for every batch of slots it frees.
    alignas(64) std::atomic<int> readers_sleeping{0};
    // 1 + the number of the block the channel sleeps for; 0 while it does not sleep.
    std::atomic<std::uint64_t> channel_sleeps_for{0};
    std::mutex mutex;
    std::condition_variable reader_wake;
    std::condition_variable channel_wake;
  };

  void StartReaders();
  void ReadBlocks(std::uint64_t first);  // a reader's work: blocks first, first + readers, ...
  void StopReaders();
  Slot& AwaitBlock(std::uint64_t block);
  // Makes the slots of the blocks before `block` free for the readers.
  void FreeUpTo(std::uint64_t block, bool before_waiting);
  void Wake(std::condition_variable& wake);

  std::unique_ptr<HostFile> file_;
  const int reader_count_;
  // Bytes delivered so far: where the next direct read starts.
  std::uint64_t offset_ = 0;
  int direct_reads_ = 0;
  // Reading ahead has ended for good: every read is direct from here on.
  bool direct_only_ = false;
  // Reading ahead: the offset of block 0 and the next block to hand out.
  std::unique_ptr<Shared> shared_;
  std::vector<std::thread> readers_;
  std::uint64_t base_ = 0;
  std::uint64_t next_block_ = 0;
  // Read: the block being delivered through it, and how much of it has gone out.
  Block pending_;
  std::size_t delivered_ = 0;
  std::array<char, kBlockSize + kScanWidth> bounce_{};
  // The freed count at which sleeping readers were last woken.
  std::uint64_t woken_at_ = 0;
};

}  // namespace quentix::files
