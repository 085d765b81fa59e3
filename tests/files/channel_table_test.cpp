#include "files/channel_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/files/temp_directory_fixture.h"
#include "tests/support/failure_matchers.h"

namespace quentix::files {
namespace {

using namespace std::string_literals;

using ChannelTableTest = TempDirectoryTest;

// Reads an input channel the way the run loop does: test for the end, then read a line. The
// three ways of reading take turns, starting with `first_way`: a new text (0), storage that
// still holds an earlier, longer line (1), and a view (2).
std::vector<std::string> ReadAllLines(ChannelTable& channels, int channel, std::size_t first_way = 0) {
  std::vector<std::string> lines;
  Text reused(600, '?');
  while (!channels.AtEndOfFile(channel)) {
    EXPECT_FALSE(channels.AtEndOfFile(channel));  // testing consumes nothing
    const std::size_t way = (lines.size() + first_way) % 3;
    if (way == 0) {
      lines.push_back(channels.ReadLine(channel));
    } else if (way == 1) {
      channels.ReadLine(channel, reused);
      lines.push_back(reused);
    } else {
      lines.emplace_back(channels.ReadLineView(channel));
    }
  }
  EXPECT_TRUE(channels.AtEndOfFile(channel));
  EXPECT_FAILURE(channels.ReadLine(channel), FailureKind::kInputPastEndOfFile);
  reused = "kept";
  EXPECT_FAILURE(channels.ReadLine(channel, reused), FailureKind::kInputPastEndOfFile);
  EXPECT_EQ(reused, "kept");
  EXPECT_FAILURE(channels.ReadLineView(channel), FailureKind::kInputPastEndOfFile);
  EXPECT_TRUE(channels.AtEndOfFile(channel));
  return lines;
}

TEST_F(ChannelTableTest, SplitsLinesAlsoAcrossBlockBoundaries) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case kCases[] = {
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\rB", {"A", "B"}},
      {"A\nB\r\n", {"A\nB"}},
      {"A\n\rB\r\n", {"A\n\rB"}},
      {"A\r\r\nB", {"A", "", "B"}},
      {"A\r\n\r\n", {"A", ""}},
      {"A\0B\r\n"s, {"AB"}},
      {"A\r\n\x1a" "B\r\n", {"A"}},
      {"", {}},
      {"\x1a" "A\r\n", {}},
      // A Ctrl-Z after a line feed, also when it begins the next block.
      {"A\n\x1a" "B\r\n", {"A\n"}},
      // A run of line feeds takes one carriage return after it into the line.
      {"A\n\n\rB\rC", {"A\n\n\rB", "C"}},
      {"A\n\r\rB", {"A\n\r", "B"}},
      {"\0\0\r\0"s, {"", ""}},
  };
  for (const Case& c : kCases) {
    // The case alone, then after a first line that puts each of its bytes at a block's end.
    std::vector<std::size_t> starts = {0};
    for (std::size_t j = 0; j <= c.bytes.size(); ++j) starts.push_back(kBlockSize - j);
    for (std::size_t start : starts) {
      SCOPED_TRACE(::testing::Message() << "case " << ::testing::PrintToString(c.bytes) << " at " << start);
      std::vector<std::string> expected = c.lines;
      std::string bytes = c.bytes;
      if (start > 0) {
        const std::string first(start - 2, 'p');
        bytes = first + "\r\n" + bytes;
        expected.insert(expected.begin(), first);
      }
      Write("in.txt", bytes);
      for (std::size_t first_way = 0; first_way < 3; ++first_way) {
        channels_.OpenFile("in.txt", 1, FileMode::kInput);
        EXPECT_EQ(ReadAllLines(channels_, 1, first_way), expected);
        channels_.CloseAll();
      }
    }
  }
}

TEST_F(ChannelTableTest, LinesHoldAtMost32766Bytes) {
  const std::string longest(kMaxLineLength, 'x');
  Write("longest.txt", longest + "\r\n" + longest);
  channels_.OpenFile("longest.txt", 1, FileMode::kInput);
  EXPECT_EQ(ReadAllLines(channels_, 1), (std::vector<std::string>{longest, longest}));

  Write("longer.txt", longest + "xy\r\n");
  channels_.OpenFile("longer.txt", 2, FileMode::kInput);
  EXPECT_FAILURE(channels_.ReadLine(2), FailureKind::kIllegalFunctionCall);

  // Line feeds alone never end a line, so such a file is one line that grows too long.
  std::string feeds;
  for (int i = 0; i < 20000; ++i) feeds += "ab\n";
  Write("feeds.txt", feeds);
  channels_.OpenFile("feeds.txt", 3, FileMode::kInput);
  EXPECT_FAILURE(channels_.ReadLine(3), FailureKind::kIllegalFunctionCall);
}

TEST_F(ChannelTableTest, RefusesWrongChannelsAndModes) {
  Write("in.txt", "A\r\n");
  channels_.OpenFile("in.txt", 1, FileMode::kInput);
  channels_.OpenFile("out.txt", 3, FileMode::kOutput);
  EXPECT_FAILURE(channels_.ReadLine(3), FailureKind::kInputPastEndOfFile);
  EXPECT_FAILURE(channels_.AtEndOfFile(3), FailureKind::kBadFileMode);
  EXPECT_FAILURE(channels_.PutByte(1, 'x'), FailureKind::kBadFileMode);
  EXPECT_FAILURE(channels_.PutBytes(1, "x"), FailureKind::kBadFileMode);
  for (int channel : {0, 2, 256, -1}) {
    SCOPED_TRACE(channel);
    EXPECT_FAILURE(channels_.ReadLine(channel), FailureKind::kBadFileNameOrNumber);
    EXPECT_FAILURE(channels_.AtEndOfFile(channel), FailureKind::kBadFileNameOrNumber);
    EXPECT_FAILURE(channels_.PutByte(channel, 'x'), FailureKind::kBadFileNameOrNumber);
    EXPECT_FAILURE(channels_.PutBytes(channel, "x"), FailureKind::kBadFileNameOrNumber);
  }
  EXPECT_FAILURE(channels_.OpenFile("in.txt", 0, FileMode::kInput), FailureKind::kBadFileNameOrNumber);
  EXPECT_FAILURE(channels_.OpenFile("in.txt", 256, FileMode::kInput), FailureKind::kBadFileNameOrNumber);
  EXPECT_FAILURE(channels_.OpenFile("in.txt", 1, FileMode::kInput), FailureKind::kFileAlreadyOpen);
  // The path is folded before the channel is looked at.
  EXPECT_FAILURE(channels_.OpenFile("a<b", 0, FileMode::kInput), FailureKind::kBadFileName);
  // The failed opens changed nothing on the open channels.
  EXPECT_EQ(channels_.ReadLine(1), "A");
  EXPECT_TRUE(channels_.IsOpen(255) == false);
}

void PutText(ChannelTable& channels, int channel, std::string_view bytes) {
  for (char byte : bytes) channels.PutByte(channel, static_cast<std::uint8_t>(byte));
}

TEST_F(ChannelTableTest, OldFileIsCutOnlyWhenTheFirstBlockIsWritten) {
  Write("bill.dat", "old contents\r\n");
  channels_.OpenFile("bill.dat", 3, FileMode::kOutput);
  PutText(channels_, 3, std::string(kBlockSize, 'a'));
  EXPECT_EQ(Read("bill.dat"), "old contents\r\n");  // a full buffer waits for the next byte
  PutText(channels_, 3, "b");
  EXPECT_EQ(Read("bill.dat"), std::string(kBlockSize, 'a'));
  channels_.CloseAll();
  EXPECT_EQ(Read("bill.dat"), std::string(kBlockSize, 'a') + "b");
}

TEST_F(ChannelTableTest, OldFileIsEmptyAfterCloseWithNothingWritten) {
  Write("bill.dat", "old contents\r\n");
  channels_.OpenFile("bill.dat", 3, FileMode::kOutput);
  EXPECT_EQ(Read("bill.dat"), "old contents\r\n");
  channels_.CloseAll();
  EXPECT_EQ(Size("bill.dat"), 0u);
  channels_.CloseAll();  // nothing left to close
}

TEST_F(ChannelTableTest, NewFileExistsFromTheOpen) {
  channels_.OpenFile("new.dat", 3, FileMode::kOutput);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.path() / "new.dat"));
  EXPECT_EQ(Size("new.dat"), 0u);
}

TEST_F(ChannelTableTest, RecordsReachTheDiskBlockByBlock) {
  const std::string record = "\"03-15-93\",\"14:22\",\"555-0100\",\"JOHN DOE\",12,\"03-15-93\",\"14:35\"\r\n";
  ASSERT_EQ(record.size(), 64u);
  channels_.OpenFile("bill.dat", 3, FileMode::kOutput);
  for (int i = 0; i < 100; ++i) PutText(channels_, 3, record);
  EXPECT_EQ(Size("bill.dat"), 6144u);
  channels_.CloseAll();
  std::string expected;
  for (int i = 0; i < 100; ++i) expected += record;
  EXPECT_EQ(Read("bill.dat"), expected);
  EXPECT_FALSE(channels_.IsOpen(3));
}

TEST_F(ChannelTableTest, DestructionClosesAndWritesOut) {
  {
    ChannelTable channels(file_system_);
    channels.OpenFile("bill.dat", 3, FileMode::kOutput);
    PutText(channels, 3, "whole record\r\n");
  }
  EXPECT_EQ(Read("bill.dat"), "whole record\r\n");
}

// Host files in memory that record what the channel layer asks of them.
struct FakeLog {
  std::vector<std::string> calls;
  std::string bytes;
  std::optional<std::size_t> store_limit;  // writes beyond this many bytes fail as a full disk
  std::optional<FailureKind> sync_failure;
};

class FakeHostFile final : public HostFile {
 public:
  FakeHostFile(std::string name, bool regular, FakeLog& log) : name_(std::move(name)), regular_(regular), log_(log) {}
  ~FakeHostFile() override { log_.calls.push_back("close " + name_); }
  std::size_t Read(char*, std::size_t) override { return 0; }
  std::size_t ReadAt(std::uint64_t, char*, std::size_t) override { return 0; }
  WriteResult Write(const char* bytes, std::size_t size) override {
    log_.calls.push_back("write " + name_ + " " + std::to_string(size));
    std::size_t room = log_.store_limit ? *log_.store_limit - log_.bytes.size() : size;
    const std::size_t stored = std::min(room, size);
    log_.bytes.append(bytes, stored);
    if (stored < size) return {stored, FailureKind::kDiskFull};
    return {stored, std::nullopt};
  }
  std::optional<FailureKind> Truncate(std::uint64_t length) override {
    log_.calls.push_back("cut " + name_ + " " + std::to_string(length));
    log_.bytes.resize(length);
    return std::nullopt;
  }
  std::optional<FailureKind> Sync() override {
    log_.calls.push_back("sync " + name_);
    return log_.sync_failure;
  }
  bool IsRegularFile() const override { return regular_; }
  std::optional<FileIdentity> Identity() const override { return std::nullopt; }

 private:
  std::string name_;
  bool regular_;
  FakeLog& log_;
};

class FakeFileSystem final : public FileSystem {
 public:
  explicit FakeFileSystem(FakeLog& log) : log_(log) {}
  char CurrentDrive() override { return 'C'; }
  std::optional<Text> CurrentDirectory(char) override { return Text(); }
  std::optional<FileIdentity> IdentifyFile(const FoldedPath&) override { return std::nullopt; }
  std::optional<FileIdentity> IdentifyDevice(DeviceName, FileMode) override { return std::nullopt; }
  std::unique_ptr<HostFile> OpenFile(const FoldedPath& path, FileMode) override {
    return std::make_unique<FakeHostFile>(path.full.substr(3), path.full != "C:\\DEVICE", log_);
  }
  std::unique_ptr<HostFile> OpenDevice(DeviceName device, FileMode) override {
    return std::make_unique<FakeHostFile>(DeviceText(device), false, log_);
  }

 private:
  FakeLog& log_;
};

TEST(ChannelTableFakeTest, CloseAllWritesOutAndSyncsOrdinaryOutputFilesOnly) {
  FakeLog log;
  FakeFileSystem file_system(log);
  ChannelTable channels(file_system);
  channels.OpenFile("in", 1, FileMode::kInput);
  channels.OpenFile("bill", 3, FileMode::kOutput);
  channels.OpenFile("\\device", 4, FileMode::kOutput);
  channels.OpenFile("scrn:", 5, FileMode::kOutput);
  PutText(channels, 3, "ab");
  PutText(channels, 4, "c");
  channels.CloseAll();
  EXPECT_EQ(log.calls, (std::vector<std::string>{"close IN", "cut BILL 0", "write BILL 2", "sync BILL",
                                                 "close BILL", "write DEVICE 1", "close DEVICE", "close SCRN:"}));
}

TEST(ChannelTableFakeTest, FailedWriteOutKeepsOnlyWholeRecordsAndClosesFirst) {
  FakeLog log;
  log.store_limit = 1000;
  FakeFileSystem file_system(log);
  ChannelTable channels(file_system);
  channels.OpenFile("bill", 3, FileMode::kOutput);
  const std::string record = std::string(58, 'r') + "\r\n";
  PutText(channels, 3, std::string(17, 'x') + record);
  channels.MarkRecordEnd(3);
  PutText(channels, 3, record);
  channels.MarkRecordEnd(3);
  PutText(channels, 3, std::string(20, 'y') + record);
  channels.MarkRecordEnd(3);
  // The second block fits only in part: the record that reached the file in part is cut off,
  // also where a line feed of its own reached the file.
  EXPECT_FAILURE(PutText(channels, 3, "a text with its own line feed\n" + std::string(15 * 60, 'z')),
                 FailureKind::kDiskFull);
  EXPECT_EQ(log.calls.back(), "close BILL");
  EXPECT_FALSE(channels.IsOpen(3));
  EXPECT_EQ(log.bytes.size(), 17u + 60 + 60 + 20 + 60);
  EXPECT_EQ(log.bytes.back(), '\n');
  EXPECT_FAILURE(channels.PutByte(3, 'x'), FailureKind::kBadFileNameOrNumber);
  EXPECT_FAILURE(channels.MarkRecordEnd(3), FailureKind::kBadFileNameOrNumber);
}

TEST(ChannelTableFakeTest, PutBytesIsPutByteForEachByte) {
  const std::string record = std::string(58, 'r') + "\r\n";
  std::vector<std::string> calls[2];
  std::string stored[2];
  for (int way = 0; way < 2; ++way) {
    FakeLog log;
    log.store_limit = 1000;
    FakeFileSystem file_system(log);
    ChannelTable channels(file_system);
    channels.OpenFile("bill", 3, FileMode::kOutput);
    channels.PutBytes(3, "");
    channels.PutBytes(3, std::string(kBlockSize - 1, 'a'));  // a nearly full buffer first
    const auto put = [&](const std::string& bytes) {
      if (way == 0) {
        PutText(channels, 3, bytes);
      } else {
        channels.PutBytes(3, bytes);
      }
    };
    const auto put_records = [&] {
      put(std::string(17, 'x'));
      for (int i = 0; i < 20; ++i) {
        put(record);
        channels.MarkRecordEnd(3);
      }
    };
    EXPECT_FAILURE(put_records(), FailureKind::kDiskFull);
    EXPECT_FALSE(channels.IsOpen(3));
    calls[way] = log.calls;
    stored[way] = log.bytes;
  }
  EXPECT_EQ(calls[1], calls[0]);
  EXPECT_EQ(stored[1], stored[0]);
  EXPECT_EQ(calls[0], (std::vector<std::string>{"cut BILL 0", "write BILL 512", "write BILL 512",
                                                "cut BILL 948", "close BILL"}));
}

TEST(ChannelTableFakeTest, FailedCloseStillClosesEveryChannel) {
  FakeLog log;
  log.sync_failure = FailureKind::kPathFileAccessError;
  FakeFileSystem file_system(log);
  ChannelTable channels(file_system);
  channels.OpenFile("a", 2, FileMode::kOutput);
  channels.OpenFile("b", 3, FileMode::kOutput);
  EXPECT_FAILURE(channels.CloseAll(), FailureKind::kPathFileAccessError);
  EXPECT_FALSE(channels.IsOpen(2));
  EXPECT_FALSE(channels.IsOpen(3));
  EXPECT_EQ(log.calls.back(), "close B");
  channels.CloseAll();
}

}  // namespace
}  // namespace quentix::files
