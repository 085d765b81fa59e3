// The helper threads that read ordinary files ahead and write them behind: whatever the timing,
// the channel must see exactly what direct reads and writes would have given it.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "files/block_store.h"
#include "files/channel_table.h"
#include "files/helper_thread.h"
#include "files/read_ahead_file.h"
#include "files/write_behind_store.h"
#include "tests/files/temp_directory_fixture.h"
#include "tests/support/failure_matchers.h"

namespace quentix::files {
namespace {

std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
  return bytes;
}

// The bytes of an ordinary file in memory, which the test may grow, and the offsets asked for;
// shared with the file, so they outlive it.
class MemoryData {
 public:
  explicit MemoryData(std::string bytes) : bytes_(std::move(bytes)) {}

  void Append(const std::string& more) {
    const std::lock_guard<std::mutex> lock(mutex_);
    bytes_ += more;
  }
  void RefuseAt(std::uint64_t offset) { refused_at_ = offset; }
  // The offsets read so far, in order of offset.
  std::vector<std::uint64_t> Offsets() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::uint64_t> offsets = offsets_;
    std::sort(offsets.begin(), offsets.end());
    return offsets;
  }
  std::size_t ReadAt(std::uint64_t offset, char* bytes, std::size_t size) {
    const std::lock_guard<std::mutex> lock(mutex_);
    offsets_.push_back(offset);
    if (refused_at_ && offset == *refused_at_) RaiseFailure(FailureKind::kPathFileAccessError);
    if (offset >= bytes_.size()) return 0;
    const std::size_t count = std::min(size, bytes_.size() - static_cast<std::size_t>(offset));
    std::copy_n(bytes_.data() + offset, count, bytes);
    return count;
  }

 private:
  std::mutex mutex_;
  std::string bytes_;
  std::optional<std::uint64_t> refused_at_;
  std::vector<std::uint64_t> offsets_;
};

// An ordinary file over MemoryData, read by offset from any thread.
class MemoryInputFile final : public HostFile {
 public:
  explicit MemoryInputFile(std::shared_ptr<MemoryData> data) : data_(std::move(data)) {}

  std::size_t Read(char*, std::size_t) override {
    ADD_FAILURE() << "an ordinary file is read by offset";
    return 0;
  }
  std::size_t ReadAt(std::uint64_t offset, char* bytes, std::size_t size) override {
    return data_->ReadAt(offset, bytes, size);
  }
  WriteResult Write(const char*, std::size_t) override { return {0, FailureKind::kBadFileMode}; }
  std::optional<FailureKind> Truncate(std::uint64_t) override { return FailureKind::kBadFileMode; }
  std::optional<FailureKind> Sync() override { return std::nullopt; }
  bool IsRegularFile() const override { return true; }
  std::optional<FileIdentity> Identity() const override { return std::nullopt; }

 private:
  std::shared_ptr<MemoryData> data_;
};

// A file read ahead over the given bytes by `readers` threads, and the bytes' record.
struct ReadAheadCase {
  explicit ReadAheadCase(std::string bytes, int readers = 2)
      : data(std::make_shared<MemoryData>(std::move(bytes))),
        file(std::make_unique<ReadAheadFile>(std::make_unique<MemoryInputFile>(data), readers)) {}
  std::shared_ptr<MemoryData> data;
  std::unique_ptr<ReadAheadFile> file;
};

// Reads a block at a time, as a channel does, until a read gives nothing; every read must be a
// whole block except where the data ends.
std::string ReadToEnd(HostFile& file, std::size_t total) {
  std::string got;
  char block[kBlockSize];
  for (;;) {
    const std::size_t count = file.Read(block, kBlockSize);
    if (count == 0) return got;
    got.append(block, count);
    EXPECT_TRUE(count == kBlockSize || got.size() == total) << "short read at " << got.size();
  }
}

// The read-ahead cases hold for each number of readers a file may have.
class ReadAheadFileTest : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Readers, ReadAheadFileTest, ::testing::Values(1, 2, 3, ReadAheadFile::kMostReaders),
                         ::testing::PrintToStringParamName());

TEST_P(ReadAheadFileTest, DeliversEveryBlockOnceInOrderWhateverTheSize) {
  // Sizes around the direct reads at the start, around a block, and several times the ring.
  constexpr std::size_t kDirect = ReadAheadFile::kDirectReads * kBlockSize;
  for (std::size_t size : {0UL, 1UL, 511UL, 512UL, kDirect, kDirect + 1, kDirect + 512, kDirect + 1000, 4 * kDirect,
                           1000003UL}) {
    SCOPED_TRACE(size);
    const std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
    ReadAheadCase read_ahead(bytes, GetParam());
    EXPECT_TRUE(ReadToEnd(*read_ahead.file, size) == bytes);
    char block[kBlockSize];
    EXPECT_EQ(read_ahead.file->Read(block, kBlockSize), 0U);  // the end again: looked at anew, still the end
    const std::vector<std::uint64_t> offsets = read_ahead.data->Offsets();
    // Each block read once; the end may be asked for more than once (by each reader, then again).
    std::vector<std::uint64_t> within;
    std::copy_if(offsets.begin(), offsets.end(), std::back_inserter(within),
                 [&](std::uint64_t offset) { return offset < size; });
    std::vector<std::uint64_t> expected;
    for (std::uint64_t offset = 0; offset < size; offset += kBlockSize) expected.push_back(offset);
    EXPECT_EQ(within, expected);
  }
}

TEST_P(ReadAheadFileTest, ReadsOnWhenTheFileGrowsAfterItsEndWasReached) {
  const std::string first = RandomBytes(300000, 1);  // not a whole number of blocks
  const std::string more = RandomBytes(70000, 2);
  ReadAheadCase read_ahead(first, GetParam());
  ReadAheadFile& file = *read_ahead.file;
  std::string got;
  char block[kBlockSize];
  // Up to the old end, without asking past it: the readers have found the end by now or will.
  while (got.size() < first.size()) {
    const std::size_t count = file.Read(block, kBlockSize);
    ASSERT_NE(count, 0U) << "the end came early, at " << got.size();
    got.append(block, count);
  }
  read_ahead.data->Append(more);
  for (std::size_t count; (count = file.Read(block, kBlockSize)) != 0;) got.append(block, count);
  EXPECT_TRUE(got == first + more);
}

TEST_P(ReadAheadFileTest, RaisesARefusedReadWhereTheChannelGetsToIt) {
  constexpr std::uint64_t kDirect = ReadAheadFile::kDirectReads;
  const std::string bytes = RandomBytes((kDirect + 400) * kBlockSize, 3);
  for (std::uint64_t refused_block : {3UL, kDirect, kDirect + 1, kDirect + 300}) {
    SCOPED_TRACE(refused_block);
    ReadAheadCase read_ahead(bytes, GetParam());
    read_ahead.data->RefuseAt(refused_block * kBlockSize);
    ReadAheadFile& file = *read_ahead.file;
    char block[kBlockSize];
    std::string got;
    for (std::uint64_t i = 0; i < refused_block; ++i) got.append(block, file.Read(block, kBlockSize));
    EXPECT_TRUE(got == bytes.substr(0, refused_block * kBlockSize));
    EXPECT_FAILURE(file.Read(block, kBlockSize), FailureKind::kPathFileAccessError);
  }
}

TEST_P(ReadAheadFileTest, StopsItsReadersWhenDestroyedPartWayThrough) {
  constexpr int kDirect = ReadAheadFile::kDirectReads;
  for (int blocks_read : {0, kDirect + 1, kDirect + 12, kDirect + 700}) {
    ReadAheadCase read_ahead(RandomBytes((kDirect + 2000) * kBlockSize, 4), GetParam());
    char block[kBlockSize];
    for (int i = 0; i < blocks_read; ++i) ASSERT_EQ(read_ahead.file->Read(block, kBlockSize), kBlockSize);
    read_ahead.file.reset();  // must not hang with the readers waiting for room
    // The readers went no further than a ring's length ahead.
    const std::vector<std::uint64_t> offsets = read_ahead.data->Offsets();
    EXPECT_LE(offsets.size(), static_cast<std::size_t>(blocks_read + 256 + GetParam()));
  }
}

// The processor time of the whole process so far, in milliseconds.
double ProcessorMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

TEST_P(ReadAheadFileTest, ReadersRestWhileTheChannelTakesNoBlocks) {
  // The channel stops taking blocks for a while (its output blocked: a full pipe, a slow
  // terminal); the readers, their ring full, must rest rather than keep looking for room.
  constexpr int kDirect = ReadAheadFile::kDirectReads;
  ReadAheadCase read_ahead(RandomBytes((kDirect + 2000) * kBlockSize, 5), GetParam());
  char block[kBlockSize];
  for (int i = 0; i < kDirect + 10; ++i) ASSERT_EQ(read_ahead.file->Read(block, kBlockSize), kBlockSize);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the ring fills
  const double before = ProcessorMilliseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_LT(ProcessorMilliseconds() - before, 25.0) << "processor time while the channel paused";
  // And they go on once it takes blocks again.
  for (int i = 0; i < 1500; ++i) ASSERT_EQ(read_ahead.file->Read(block, kBlockSize), kBlockSize);
}

TEST(HelperThreadTest, TakesNoSignals) {
  std::atomic<int> blocked{-1};
  std::thread thread = StartHelperThread([&] {
    sigset_t mask;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    blocked = sigismember(&mask, SIGINT) + sigismember(&mask, SIGTERM) + sigismember(&mask, SIGHUP) +
              sigismember(&mask, SIGWINCH);
  });
  ASSERT_TRUE(thread.joinable());
  thread.join();
  EXPECT_EQ(blocked, 4);
  // The starting thread's own mask is left as it was.
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  EXPECT_EQ(sigismember(&mask, SIGINT), 0);
}

// What a RecordingStore was given; shared with the store, so it outlives it.
struct StoreRecord {
  std::vector<std::string> blocks;
  std::vector<RecordEnds> ends;
  int finishes = 0;
};

// Records the blocks it is given, and fails the one numbered `fail_at` if asked to.
class RecordingStore final : public BlockStore {
 public:
  RecordingStore(std::shared_ptr<StoreRecord> record, std::optional<std::size_t> fail_at = std::nullopt)
      : record_(std::move(record)), fail_at_(fail_at) {}

  std::optional<FailureKind> Store(const char* bytes, std::size_t size, const RecordEnds& ends) override {
    if (fail_at_ && record_->blocks.size() == *fail_at_) return FailureKind::kDiskFull;
    record_->blocks.emplace_back(bytes, size);
    record_->ends.push_back(ends);
    return std::nullopt;
  }
  std::optional<FailureKind> Finish() override {
    ++record_->finishes;
    return std::nullopt;
  }

 private:
  std::shared_ptr<StoreRecord> record_;
  std::optional<std::size_t> fail_at_;
};

std::vector<std::string> SomeBlocks(std::size_t count) {
  std::vector<std::string> blocks;
  for (std::size_t i = 0; i < count; ++i) blocks.push_back(RandomBytes(i % 7 == 6 ? 100 : kBlockSize, static_cast<unsigned>(i)));
  return blocks;
}

TEST(WriteBehindStoreTest, StoresEveryBlockInOrderWithItsRecordEnds) {
  const std::vector<std::string> blocks = SomeBlocks(1000);
  auto record = std::make_shared<StoreRecord>();
  WriteBehindStore store(std::make_unique<RecordingStore>(record));
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    RecordEnds ends;
    ends.set(i % (kBlockSize + 1));
    EXPECT_EQ(store.Store(blocks[i].data(), blocks[i].size(), ends), std::nullopt);
  }
  EXPECT_EQ(store.Finish(), std::nullopt);
  EXPECT_TRUE(record->blocks == blocks);
  ASSERT_EQ(record->ends.size(), blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(record->ends[i].count(), 1U);
    EXPECT_TRUE(record->ends[i][i % (kBlockSize + 1)]);
  }
  EXPECT_EQ(record->finishes, 1);
}

TEST(WriteBehindStoreTest, DestroyedUnfinishedItStillStoresWhatItTookWithoutFinishing) {
  const std::vector<std::string> blocks = SomeBlocks(300);
  auto record = std::make_shared<StoreRecord>();
  {
    WriteBehindStore store(std::make_unique<RecordingStore>(record));
    for (const std::string& block : blocks) store.Store(block.data(), block.size(), RecordEnds());
  }
  EXPECT_TRUE(record->blocks == blocks);
  EXPECT_EQ(record->finishes, 0);
}

TEST(WriteBehindStoreTest, AnswersAFailureLaterAndStoresNothingAfterIt) {
  for (std::size_t fail_at : {0UL, 1UL, 63UL, 64UL, 500UL, 999UL}) {
    SCOPED_TRACE(fail_at);
    const std::vector<std::string> blocks = SomeBlocks(1000);
    auto record = std::make_shared<StoreRecord>();
    WriteBehindStore store(std::make_unique<RecordingStore>(record, fail_at));
    std::optional<FailureKind> failure;
    std::size_t taken = 0;
    while (!failure && taken < blocks.size()) {
      failure = store.Store(blocks[taken].data(), blocks[taken].size(), RecordEnds());
      if (!failure) ++taken;
    }
    if (!failure) failure = store.Finish();
    EXPECT_EQ(failure, FailureKind::kDiskFull);
    EXPECT_GT(taken, fail_at);  // the block that failed had been taken
    EXPECT_TRUE(record->blocks == std::vector<std::string>(blocks.begin(), blocks.begin() + static_cast<long>(fail_at)));
    EXPECT_EQ(record->finishes, 0);  // nothing is synced after a failure
    EXPECT_EQ(store.Finish(), FailureKind::kDiskFull);  // asked again, the same answer
  }
}

// Lines of every kind of ending, long and short, with a Ctrl-Z near the end: many blocks.
std::string MixedLog() {
  std::mt19937 random(7);
  std::string log;
  const char* const kEnds[] = {"\r\n", "\r", "\n", "\n\r", "\r\r\n", "\n\n"};
  while (log.size() < 400000) {
    log.append(random() % 3 == 0 ? random() % 3000 : random() % 80, static_cast<char>('A' + random() % 26));
    log += kEnds[random() % 6];
  }
  log += "LAST\r\n\x1a" "AFTER\r\n";
  return log;
}

using HelperChannelTest = TempDirectoryTest;

TEST_F(HelperChannelTest, LinesAndBillAreTheSameWithHelperThreadsAsWithout) {
  Write("LOG", MixedLog());
  std::vector<std::string> lines[2];
  std::string bills[2];
  const HelperThreads kModes[] = {HelperThreads::kNone, HelperThreads::kForOrdinaryFiles};
  for (int mode = 0; mode < 2; ++mode) {
    ChannelTable channels(file_system_, kModes[mode]);
    channels.OpenFile("LOG", 1, FileMode::kInput);
    channels.OpenFile(mode == 0 ? "BILL0" : "BILL1", 3, FileMode::kOutput);
    while (!channels.AtEndOfFile(1)) {
      const std::string_view line = channels.ReadLineView(1);
      lines[mode].emplace_back(line);
      channels.PutBytes(3, line.substr(0, 40));
      channels.PutBytes(3, "\r\n");
      channels.MarkRecordEnd(3);
    }
    channels.CloseAll();
    bills[mode] = Read(mode == 0 ? "BILL0" : "BILL1");
  }
  EXPECT_TRUE(lines[1] == lines[0]);
  EXPECT_TRUE(lines[0].back().ends_with("LAST"));  // nothing after the Ctrl-Z
  EXPECT_GT(bills[0].size(), 20 * kBlockSize);
  EXPECT_TRUE(bills[1] == bills[0]);
}

}  // namespace
}  // namespace quentix::files

namespace quentix::files {
namespace {

TEST_F(HelperChannelTest, ACtrlZAnywhereInABlockReadAheadEndsTheDataThere) {
  // Lines of 62 bytes and CR LF, as the board writes them, over many blocks.
  std::string log;
  constexpr std::size_t kDirect = ReadAheadFile::kDirectReads * kBlockSize;
  for (int i = 0; log.size() < kDirect + 100 * kBlockSize; ++i) log += std::string(62, static_cast<char>('A' + i % 26)) + "\r\n";
  // The mark as the first, a middle and the last byte of a block that is read ahead.
  for (std::size_t at : {kDirect + 20 * kBlockSize, kDirect + 30 * kBlockSize + 77, kDirect + 41 * kBlockSize - 1,
                         kDirect + 99 * kBlockSize + 3}) {
    SCOPED_TRACE(at);
    std::string bytes = log;
    bytes[at] = '\x1a';
    Write("LOG", bytes);
    std::vector<std::string> lines[2];
    const HelperThreads kModes[] = {HelperThreads::kNone, HelperThreads::kForOrdinaryFiles};
    for (int mode = 0; mode < 2; ++mode) {
      ChannelTable channels(file_system_, kModes[mode]);
      channels.OpenFile("LOG", 1, FileMode::kInput);
      while (!channels.AtEndOfFile(1)) lines[mode].push_back(channels.ReadLine(1));
    }
    EXPECT_TRUE(lines[1] == lines[0]);
    // Every byte before the mark but the line ends, nothing after it.
    std::size_t delivered = 0;
    for (const std::string& line : lines[1]) delivered += line.size();
    const std::string before = bytes.substr(0, at);
    EXPECT_EQ(delivered, before.size() - static_cast<std::size_t>(std::count(before.begin(), before.end(), '\r')) -
                             static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')));
  }
}

}  // namespace
}  // namespace quentix::files

namespace quentix::files {
namespace {

// Megabytes of output are made durable part by part on a helper thread while the writing goes
// on; the file must still be exactly what was put, in either mode.
TEST_F(HelperChannelTest, AFileOfManyMegabytesIsWrittenWholeWhileSyncedInParts) {
  const std::string bytes = RandomBytes(9 * 1024 * 1024 + 123, 11);
  const HelperThreads kModes[] = {HelperThreads::kNone, HelperThreads::kForOrdinaryFiles};
  for (int mode = 0; mode < 2; ++mode) {
    ChannelTable channels(file_system_, kModes[mode]);
    channels.OpenFile("BIG", 3, FileMode::kOutput);
    for (std::size_t at = 0; at < bytes.size(); at += 1000) channels.PutBytes(3, std::string_view(bytes).substr(at, 1000));
    channels.CloseAll();
    EXPECT_TRUE(Read("BIG") == bytes) << "mode " << mode;
  }
}

}  // namespace
}  // namespace quentix::files
