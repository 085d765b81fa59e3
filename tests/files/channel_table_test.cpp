// The channel layer over an in-memory host: lines at every block boundary and read size, the
// output buffer's write-outs, failed writes and closes, a log that grows, a refused read.
#include "files/channel_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "files/stop_request.h"
#include "tests/fuzz/line_rules.h"
#include "tests/support/failure_matchers.h"
#include "tests/support/memory_file_system.h"

namespace quentix::files {
namespace {

using namespace std::string_literals;
using testing::MemoryFileSystem;

// Reads as the host gives them: as many bytes as the channel asks for.
constexpr std::size_t kWhole = std::numeric_limits<std::size_t>::max();
const Text kLogPath = "C:\\QUENTIX\\CALLER1";
const Text kBillPath = "C:\\QUENTIX\\BILL";

// Reads an input channel the way the run loop does: test for the end, then read a line.
std::vector<std::string> ReadAllLines(ChannelTable& channels, int channel) {
  std::vector<std::string> lines;
  while (!channels.AtEndOfFile(channel)) {
    EXPECT_FALSE(channels.AtEndOfFile(channel));  // testing consumes nothing
    lines.emplace_back(channels.ReadLine(channel));
  }
  EXPECT_TRUE(channels.AtEndOfFile(channel));
  EXPECT_FAILURE(channels.ReadLine(channel), FailureKind::kInputPastEndOfFile);
  EXPECT_TRUE(channels.AtEndOfFile(channel));
  return lines;
}

// Lines of 62 bytes and CR LF as the board writes them, `bytes` in all (at least 2), the last
// one shorter where `bytes` asks for it; each line is added to `lines`.
std::string FillerLines(std::size_t bytes, std::vector<std::string>& lines) {
  std::string filler;
  while (filler.size() < bytes) {
    const std::size_t left = bytes - filler.size();
    const std::string line(left >= 64 + 2 ? 62 : left - 2, static_cast<char>('a' + lines.size() % 26));
    filler += line + "\r\n";
    lines.push_back(line);
  }
  return filler;
}

TEST(ChannelTableTest, SplitsLinesAtEveryBlockBoundaryForEveryReadSize) {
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
      // A byte 0 between a line feed and a carriage return: the carriage return ends the line;
      // one after a line feed that follows the dropped byte belongs to it.
      {"A\n\0\rB\r\n"s, {"A\n", "B"}},
      {"A\n\n\0\n\rB\r"s, {"A\n\n\n\rB"}},
      {"\0\0\r\0"s, {"", ""}},
      // Runs of bytes 0 longer than a word, before and after a carriage return.
      {std::string(20, '\0') + "A" + std::string(9, '\0') + "\r" + std::string(17, '\0') + "\nB", {"A", "\nB"}},
      {"A" + std::string(12, '\0') + "\r\n" + std::string(30, '\0'), {"A", ""}},
  };
  // Whole reads of 64 KiB, and the short reads a pipe gives.
  for (const std::size_t read_size : {kWhole, kBlockSize, std::size_t{1}}) {
    const std::size_t boundary = read_size == kWhole ? kReadSize : read_size;
    for (const Case& c : kCases) {
      // The case alone, then after lines that put each of its bytes at a block's end.
      std::vector<std::size_t> starts = {0};
      for (std::size_t j = 0; j <= c.bytes.size() && boundary > 2 + j; ++j) starts.push_back(boundary - j);
      for (const std::size_t start : starts) {
        SCOPED_TRACE(::testing::Message() << "read size " << read_size << ", case " << ::testing::PrintToString(c.bytes)
                                          << " at " << start);
        std::vector<std::string> expected;
        const std::string bytes = (start > 0 ? FillerLines(start, expected) : "") + c.bytes;
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        MemoryFileSystem host;
        host.read_chunk = read_size;
        host.AddFile(kLogPath, bytes);
        ChannelTable channels(host);
        channels.OpenFile("caller1", 2, FileMode::kInput);
        EXPECT_EQ(ReadAllLines(channels, 2), expected);
      }
    }
  }
}

// Lines of every kind of ending, long and short, over many blocks.
std::string MixedLog(unsigned seed) {
  std::mt19937 random(seed);
  std::string log;
  const std::string kEnds[] = {"\r\n", "\r", "\n", "\n\r", "\r\r\n", "\n\n", "\0"s, std::string(1000, '\0')};
  while (log.size() < 300000) {
    log.append(random() % 3 == 0 ? random() % 3000 : random() % 80, static_cast<char>('A' + random() % 26));
    log += kEnds[random() % std::size(kEnds)];
  }
  return log;
}

TEST(ChannelTableTest, ALongLogReadsAsTheLineRulesSayWhereverACtrlZStands) {
  std::string log = MixedLog(7);
  for (const std::size_t mark : {std::size_t{0}, kReadSize - 1, kReadSize, kReadSize + 1, 3 * kReadSize + 77,
                                 log.size()}) {
    std::string bytes = log;
    if (mark < bytes.size()) bytes[mark] = '\x1a';
    const fuzz::ExpectedLines expected = fuzz::ReferenceLines(bytes, true, true);
    ASSERT_FALSE(expected.failure.has_value());
    for (const std::size_t read_size : {kWhole, std::size_t{1000}}) {
      SCOPED_TRACE(::testing::Message() << "Ctrl-Z at " << mark << ", read size " << read_size);
      MemoryFileSystem host;
      host.read_chunk = read_size;
      host.AddFile(kLogPath, bytes);
      ChannelTable channels(host);
      channels.OpenFile("caller1", 2, FileMode::kInput);
      EXPECT_TRUE(ReadAllLines(channels, 2) == expected.lines);
      std::uint64_t line_feeds = 0;
      for (const std::string& line : expected.lines) line_feeds += static_cast<std::uint64_t>(std::count(line.begin(), line.end(), '\n'));
      EXPECT_EQ(channels.LineFeedsInLines(2), line_feeds);
    }
  }
}

TEST(ChannelTableTest, DropsRunsOfBytesZeroAcrossBlocks) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string zeros(3 * kReadSize + 5, '\0');
  const Case kCases[] = {
      // What a crash can leave: one empty line.
      {zeros, {""}},
      {"A" + zeros + "B\r\n" + zeros + "C" + zeros, {"AB", "C"}},
      {zeros + "\r" + zeros + "\n" + zeros + "\r\n", {"", "\n"}},
  };
  for (const std::size_t read_size : {kWhole, kBlockSize, std::size_t{1000}}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(::testing::Message() << "read size " << read_size << ", " << c.bytes.size() << " bytes");
      MemoryFileSystem host;
      host.read_chunk = read_size;
      host.AddFile(kLogPath, c.bytes);
      ChannelTable channels(host);
      channels.OpenFile("caller1", 2, FileMode::kInput);
      EXPECT_EQ(ReadAllLines(channels, 2), c.lines);
      const std::size_t reads = read_size == kWhole ? kReadSize : read_size;
      EXPECT_EQ(channels.BlocksRead(2), (c.bytes.size() + reads - 1) / reads);
    }
  }
}

TEST(ChannelTableTest, LinesHoldAtMost32766Bytes) {
  const std::string longest(kMaxLineLength, 'x');
  struct Case {
    std::string bytes;
    std::optional<std::vector<std::string>> lines;  // nothing: the first read fails
  };
  const Case kCases[] = {
      {longest + "\r\n" + longest, std::vector<std::string>{longest, longest}},
      // One byte more, with its line end in the buffer or not.
      {longest + "y\r\n", std::nullopt},
      {longest + "y", std::nullopt},
      {longest + "xy\r\n", std::nullopt},
  };
  for (const std::size_t read_size : {kWhole, kBlockSize}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(::testing::Message() << "read size " << read_size << ", " << c.bytes.size() << " bytes");
      MemoryFileSystem host;
      host.read_chunk = read_size;
      host.AddFile(kLogPath, c.bytes);
      ChannelTable channels(host);
      channels.OpenFile("caller1", 2, FileMode::kInput);
      if (c.lines) {
        EXPECT_EQ(ReadAllLines(channels, 2), *c.lines);
      } else {
        EXPECT_FAILURE(channels.ReadLine(2), FailureKind::kIllegalFunctionCall);
      }
    }
  }
  // The failure names the file it was reading.
  {
    MemoryFileSystem host;
    host.AddFile(kLogPath, std::string(kMaxLineLength + 1, 'x'));
    ChannelTable channels(host);
    channels.OpenFile("caller1", 2, FileMode::kInput);
    try {
      channels.ReadLine(2);
      ADD_FAILURE() << "read";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), FailureKind::kIllegalFunctionCall);
      EXPECT_EQ(failure.detail().host_path, "CALLER1");
    }
  }
  // Line feeds alone never end a line, so such a file is one line that grows too long.
  std::string feeds;
  for (int i = 0; i < 20000; ++i) feeds += "ab\n";
  MemoryFileSystem host;
  host.AddFile(kLogPath, feeds);
  ChannelTable channels(host);
  channels.OpenFile("caller1", 2, FileMode::kInput);
  EXPECT_FAILURE(channels.ReadLine(2), FailureKind::kIllegalFunctionCall);
}

// Lines of records joined by line feeds, as a log that lost most of its carriage returns reads,
// just within the limit and just over it, with a read boundary at each of their critical bytes.
TEST(ChannelTableTest, LineFeedJoinedLinesAtTheLimitAcrossReadBoundaries) {
  for (const std::size_t length : {kMaxLineLength - 1, kMaxLineLength, kMaxLineLength + 1, kMaxLineLength + 2}) {
    // Records of 62 bytes, each followed by a line feed, up to a line feed and the carriage
    // return after it, which belongs to the line: `length` bytes. A second carriage return ends it.
    std::string line;
    while (line.size() + 1 < length) line += line.size() % 63 == 62 || line.size() + 2 == length ? '\n' : 'r';
    line += '\r';
    const std::string ending = "\rnext\r\n";
    const std::size_t fitting_line_feeds =
        static_cast<std::size_t>(std::count(line.data(), line.data() + std::min(length, kMaxLineLength), '\n'));
    // Where the read boundary falls in the line and after it: its first bytes, a line feed, the
    // byte after one, the last line feed, both carriage returns and the line after them.
    const std::vector<std::size_t> cuts = {0, 1, 62, 63, 64, length - 2, length - 1, length, length + 1, length + 2};
    for (const std::size_t read_size : {kWhole, kBlockSize}) {
      const std::size_t boundary = read_size == kWhole ? kReadSize : read_size;
      for (const std::size_t cut : cuts) {
        SCOPED_TRACE(::testing::Message() << length << " bytes, read size " << read_size << ", boundary at " << cut);
        // Filler lines put the line's byte `cut` first in a block; filler lines are at least 2 bytes.
        const std::size_t start = boundary * ((cut + 2) / boundary + 1) - cut;
        std::vector<std::string> expected;
        const std::string bytes = FillerLines(start, expected) + line + ending;
        MemoryFileSystem host;
        host.read_chunk = read_size;
        host.AddFile(kLogPath, bytes);
        ChannelTable channels(host);
        channels.OpenFile("caller1", 2, FileMode::kInput);
        for (const std::string& filler : expected) ASSERT_EQ(channels.ReadLine(2), filler);
        if (length <= kMaxLineLength) {
          EXPECT_TRUE(channels.ReadLine(2) == line);
          EXPECT_EQ(channels.ReadLine(2), "next");
          EXPECT_TRUE(channels.AtEndOfFile(2));
          EXPECT_EQ(channels.LineFeedsInLines(2), fitting_line_feeds);
        } else {
          EXPECT_FAILURE(channels.ReadLine(2), FailureKind::kIllegalFunctionCall);
          // Only the line feeds of the part that fits the limit are counted.
          EXPECT_EQ(channels.LineFeedsInLines(2), fitting_line_feeds);
        }
      }
    }
  }
}

TEST(ChannelTableTest, RefusesWrongChannelsAndModes) {
  MemoryFileSystem host;
  host.AddFile("C:\\QUENTIX\\IN.TXT", "A\r\n");
  ChannelTable channels(host);
  channels.OpenFile("in.txt", 1, FileMode::kInput);
  channels.OpenFile("out.txt", 3, FileMode::kOutput);
  EXPECT_FAILURE(channels.ReadLine(3), FailureKind::kInputPastEndOfFile);
  EXPECT_FAILURE(channels.AtEndOfFile(3), FailureKind::kBadFileMode);
  EXPECT_FAILURE(channels.PutByte(1, 'x'), FailureKind::kBadFileMode);
  EXPECT_FAILURE(channels.PutBytes(1, "x"), FailureKind::kBadFileMode);
  EXPECT_FAILURE(channels.MarkRecordEnd(1), FailureKind::kBadFileMode);
  for (int channel : {0, 2, 256, -1}) {
    SCOPED_TRACE(channel);
    EXPECT_FAILURE(channels.ReadLine(channel), FailureKind::kBadFileNameOrNumber);
    EXPECT_FAILURE(channels.AtEndOfFile(channel), FailureKind::kBadFileNameOrNumber);
    EXPECT_FAILURE(channels.PutByte(channel, 'x'), FailureKind::kBadFileNameOrNumber);
    EXPECT_FAILURE(channels.PutBytes(channel, "x"), FailureKind::kBadFileNameOrNumber);
    EXPECT_FAILURE(channels.MarkRecordEnd(channel), FailureKind::kBadFileNameOrNumber);
  }
  EXPECT_FAILURE(channels.OpenFile("in.txt", 0, FileMode::kInput), FailureKind::kBadFileNameOrNumber);
  EXPECT_FAILURE(channels.OpenFile("in.txt", 256, FileMode::kInput), FailureKind::kBadFileNameOrNumber);
  EXPECT_FAILURE(channels.OpenFile("in.txt", 1, FileMode::kInput), FailureKind::kFileAlreadyOpen);
  // The path is folded before the channel is looked at.
  EXPECT_FAILURE(channels.OpenFile("a<b", 0, FileMode::kInput), FailureKind::kBadFileName);
  // The failed opens changed nothing on the open channels.
  EXPECT_EQ(channels.ReadLine(1), "A");
  EXPECT_FALSE(channels.IsOpen(255));
}

TEST(ChannelTableTest, FailuresOfAnOpenCarryTheFoldedPath) {
  MemoryFileSystem host;
  host.AddFile("C:\\QUENTIX\\IN.TXT", "A\r\n");
  ChannelTable channels(host);
  channels.OpenFile("in.txt", 1, FileMode::kInput);
  struct Case {
    std::string_view path;
    int channel;
    FileMode mode;
    FailureKind kind;
    std::string_view dos_path;  // empty: the folding failed
  };
  constexpr Case kCases[] = {
      {"missing.txt", 2, FileMode::kInput, FailureKind::kFileNotFound, "C:\\QUENTIX\\MISSING.TXT"},
      {"nodir\\x", 2, FileMode::kOutput, FailureKind::kPathNotFound, "C:\\QUENTIX\\NODIR\\X"},
      {"IN.TXT", 3, FileMode::kOutput, FailureKind::kFileAlreadyOpen, "C:\\QUENTIX\\IN.TXT"},
      {"in.txt", 1, FileMode::kInput, FailureKind::kFileAlreadyOpen, "C:\\QUENTIX\\IN.TXT"},
      {"a<b", 2, FileMode::kInput, FailureKind::kBadFileName, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    try {
      channels.OpenFile(Text(c.path), c.channel, c.mode);
      ADD_FAILURE() << "opened";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), c.kind);
      EXPECT_EQ(failure.detail().dos_path, c.dos_path);
    }
  }
  EXPECT_EQ(channels.HostPathOf(1), "IN.TXT");
  EXPECT_EQ(channels.HostPathOf(2), "");
}

TEST(ChannelTableTest, ReadsOnWhenTheLogGrowsAfterAShortRead) {
  MemoryFileSystem host;
  std::vector<std::string> expected;
  const std::string first = FillerLines(kReadSize + 3000, expected);  // a short second read
  const auto log = host.AddFile(kLogPath, first);
  ChannelTable channels(host);
  channels.OpenFile("caller1", 2, FileMode::kInput);
  std::vector<std::string> lines;
  // Up to the old end, without asking past it.
  while (lines.size() < expected.size()) lines.emplace_back(channels.ReadLine(2));
  EXPECT_EQ(channels.BlocksRead(2), 2u);
  std::vector<std::string> more_lines;
  const std::string more = FillerLines(5000, more_lines);
  log->bytes += more;
  expected.insert(expected.end(), more_lines.begin(), more_lines.end());
  // The end is read again: it has moved on.
  std::vector<std::string> rest = ReadAllLines(channels, 2);
  lines.insert(lines.end(), rest.begin(), rest.end());
  EXPECT_TRUE(lines == expected);
  // Once a read has given nothing, the data has ended for good.
  log->bytes += "late\r\n";
  EXPECT_TRUE(channels.AtEndOfFile(2));
  EXPECT_EQ(log->read_offsets, (std::vector<std::uint64_t>{0, kReadSize, first.size(), first.size() + more.size()}));
}

TEST(ChannelTableTest, ReadsABlockOnlyWhenAByteOfItIsNeeded) {
  MemoryFileSystem host;
  std::vector<std::string> expected;
  host.AddFile(kLogPath, FillerLines(2 * kReadSize, expected));  // lines end at the block's end
  ChannelTable channels(host);
  channels.OpenFile("caller1", 2, FileMode::kInput);
  EXPECT_EQ(channels.BlocksRead(2), 0u);
  for (std::size_t line = 0; line < kReadSize / 64; ++line) channels.ReadLine(2);
  EXPECT_EQ(channels.BlocksRead(2), 1u);
  EXPECT_FALSE(channels.AtEndOfFile(2));
  EXPECT_EQ(channels.BlocksRead(2), 2u);
  EXPECT_EQ(ReadAllLines(channels, 2).size(), kReadSize / 64);
  EXPECT_EQ(channels.BlocksRead(2), 2u);  // the read at the end gave nothing
  EXPECT_EQ(channels.BlocksRead(1), 0u);  // not open
}

TEST(ChannelTableTest, ARefusedReadIsRaisedWhereTheScanGetsToIt) {
  for (const std::uint64_t refused : {std::uint64_t{0}, std::uint64_t{100}, std::uint64_t{kReadSize - 1},
                                      std::uint64_t{kReadSize}, std::uint64_t{3 * kReadSize + 5}}) {
    SCOPED_TRACE(refused);
    MemoryFileSystem host;
    std::vector<std::string> lines;
    const auto log = host.AddFile(kLogPath, FillerLines(5 * kReadSize, lines));
    log->refuse_read_at = refused;
    ChannelTable channels(host);
    channels.OpenFile("caller1", 2, FileMode::kInput);
    // Every line of the blocks before the refused one, then the failure, and the same again.
    const std::size_t lines_before = refused / kReadSize * (kReadSize / 64);
    for (std::size_t i = 0; i < lines_before; ++i) ASSERT_EQ(channels.ReadLine(2), lines[i]);
    try {
      channels.AtEndOfFile(2);
      ADD_FAILURE() << "the refused read was not raised";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), FailureKind::kPathFileAccessError);
      EXPECT_EQ(failure.detail().host_path, "CALLER1");
    }
    EXPECT_FAILURE(channels.ReadLine(2), FailureKind::kPathFileAccessError);
  }
}

// Puts the bytes one PutByte at a time.
void PutText(ChannelTable& channels, int channel, std::string_view bytes) {
  for (char byte : bytes) channels.PutByte(channel, static_cast<std::uint8_t>(byte));
}

// A record of 64 bytes, as the worked example's.
const std::string kRecord = "\"03-15-93\",\"14:22\",\"555-0100\",\"JOHN DOE\",12,\"03-15-93\",\"14:35\"\r\n";

TEST(ChannelTableTest, AnOldBillIsCutOnlyAtTheFirstWriteOut) {
  MemoryFileSystem host;
  const auto bill = host.AddFile(kBillPath, "old contents\r\n");
  ChannelTable channels(host);
  channels.OpenFile("bill", 3, FileMode::kOutput);
  channels.PutBytes(3, std::string(kDiskWriteOutSize, 'a'));
  EXPECT_EQ(bill->bytes, "old contents\r\n");  // a full buffer waits for the next byte
  channels.PutByte(3, 'b');
  EXPECT_EQ(bill->bytes, std::string(kDiskWriteOutSize, 'a'));
  channels.CloseAll();
  EXPECT_EQ(bill->bytes, std::string(kDiskWriteOutSize, 'a') + "b");

  // Opened and closed with nothing put, it is left empty.
  bill->bytes = "old contents\r\n";
  channels.OpenFile("bill", 3, FileMode::kOutput);
  EXPECT_EQ(bill->bytes, "old contents\r\n");
  channels.CloseAll();
  EXPECT_EQ(bill->bytes, "");
  channels.CloseAll();  // nothing left to close
}

TEST(ChannelTableTest, ADiskFileTakesWholeWriteOutsADeviceWholeBlocks) {
  struct Case {
    std::string_view path;
    std::size_t write_out;
  };
  constexpr Case kCases[] = {{"bill", kDiskWriteOutSize}, {"scrn:", kBlockSize}, {"\\dev\\null", kBlockSize}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    MemoryFileSystem host;
    host.AddDirectory("C:\\DEV");
    const auto bill = host.AddFile(kBillPath, "");
    const auto null = host.AddFile("C:\\DEV\\NULL", "", false);
    const std::string& written = c.path == "bill" ? bill->bytes : c.path == "scrn:" ? host.device_output : null->bytes;
    ChannelTable channels(host);
    channels.OpenFile(Text(c.path), 3, FileMode::kOutput);
    std::string expected;
    for (int i = 0; i < 2100; ++i) {
      channels.PutBytes(3, kRecord);
      channels.MarkRecordEnd(3);
      expected += kRecord;
      // At every moment the file holds whole write-outs of what was put.
      ASSERT_EQ(written, expected.substr(0, (expected.size() - 1) / c.write_out * c.write_out));
    }
    channels.CloseAll();
    EXPECT_TRUE(written == expected);
  }
}

TEST(ChannelTableTest, CloseAllWritesOutAndSyncsOrdinaryOutputFilesOnly) {
  MemoryFileSystem host;
  host.log_calls = true;
  host.AddFile("C:\\QUENTIX\\IN", "x\r\n");
  host.AddFile("C:\\QUENTIX\\DEVICE", "", false);
  ChannelTable channels(host);
  channels.OpenFile("in", 1, FileMode::kInput);
  channels.OpenFile("bill", 3, FileMode::kOutput);
  channels.OpenFile("\\quentix\\device", 4, FileMode::kOutput);
  channels.OpenFile("scrn:", 5, FileMode::kOutput);
  PutText(channels, 3, "ab");
  PutText(channels, 4, "c");
  channels.CloseAll();
  EXPECT_EQ(host.calls, (std::vector<std::string>{"close IN", "cut BILL 0", "write BILL 2", "sync BILL", "close BILL",
                                                  "write DEVICE 1", "close DEVICE", "close SCRN:"}));
}

TEST(ChannelTableTest, PutBytesIsPutByteForEachByte) {
  const std::string record = std::string(58, 'r') + "\r\n";
  std::vector<std::string> calls[2];
  std::string stored[2];
  for (int way = 0; way < 2; ++way) {
    MemoryFileSystem host;
    host.log_calls = true;
    host.capacity = kDiskWriteOutSize + 1000;
    const auto bill = host.AddFile(kBillPath, "");
    ChannelTable channels(host);
    channels.OpenFile("bill", 3, FileMode::kOutput);
    channels.PutBytes(3, "");
    channels.PutBytes(3, std::string(kDiskWriteOutSize - 1, 'a'));  // a nearly full buffer first
    const auto put = [&](const std::string& bytes) {
      if (way == 0) {
        PutText(channels, 3, bytes);
      } else {
        channels.PutBytes(3, bytes);
      }
    };
    const auto put_records = [&] {
      put(std::string(17, 'x'));
      for (int i = 0; i < 2000; ++i) {
        put(record);
        channels.MarkRecordEnd(3);
      }
    };
    EXPECT_FAILURE(put_records(), FailureKind::kDiskFull);
    EXPECT_FALSE(channels.IsOpen(3));
    calls[way] = host.calls;
    stored[way] = bill->bytes;
  }
  EXPECT_EQ(calls[1], calls[0]);
  EXPECT_EQ(stored[1], stored[0]);
  // The records begin 16 bytes into the second write-out; the last that fits whole ends 976 in.
  EXPECT_EQ(calls[0], (std::vector<std::string>{"cut BILL 0", "write BILL 65536", "write BILL 65536",
                                                "cut BILL " + std::to_string(kDiskWriteOutSize + 976), "close BILL"}));
}

// 2300 records of 60 bytes but one, the 17th, of 72 that holds a line feed of its own 30 bytes
// in: two whole write-outs and 6,940 bytes for the close.
std::vector<std::string> SomeRecords() {
  std::vector<std::string> records;
  for (int i = 0; i < 2300; ++i) records.push_back(std::string(58, static_cast<char>('A' + i % 26)) + "\r\n");
  records[16] = std::string(29, 't') + "\n" + std::string(40, 't') + "\r\n";
  return records;
}

TEST(ChannelTableTest, AFailedWriteOutKeepsOnlyTheWholeRecordsThatReachedTheFile) {
  const std::vector<std::string> records = SomeRecords();
  struct Case {
    std::uint64_t room;                  // what the disk takes
    std::optional<FailureKind> refusal;  // instead: every write refused so
  };
  const Case kCases[] = {
      {0, std::nullopt},
      // The first write-out stores 1,000 bytes, inside the record that holds a line feed: the
      // records that ended before it reached the file whole and stay.
      {1000, std::nullopt},
      {kDiskWriteOutSize, std::nullopt},
      {kDiskWriteOutSize + 1000, std::nullopt},
      // The close's write-out fails.
      {2 * kDiskWriteOutSize + 3000, std::nullopt},
      {std::numeric_limits<std::uint64_t>::max(), FailureKind::kPermissionDenied},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.room);
    MemoryFileSystem host;
    host.capacity = c.room;
    host.write_failure = c.refusal;
    const auto bill = host.AddFile(kBillPath, "old\r\n");
    ChannelTable channels(host);
    channels.OpenFile("bill", 3, FileMode::kOutput);
    std::optional<Failure> raised_by_put;
    try {
      for (const std::string& record : records) {
        channels.PutBytes(3, record);
        channels.MarkRecordEnd(3);
      }
    } catch (const Failure& failure) {
      raised_by_put = failure;
    }
    const bool fails_at_close = !c.refusal && c.room >= 2 * kDiskWriteOutSize;
    ASSERT_EQ(raised_by_put.has_value(), !fails_at_close);
    // The failed write-out closed the channel before it was raised.
    EXPECT_EQ(channels.IsOpen(3), fails_at_close);
    if (fails_at_close) {
      EXPECT_FAILURE(channels.CloseAll(), FailureKind::kDiskFull);
    } else {
      EXPECT_EQ(raised_by_put->kind(), c.refusal.value_or(FailureKind::kDiskFull));
      EXPECT_EQ(raised_by_put->detail().host_path, "BILL");
    }
    EXPECT_FALSE(channels.IsOpen(3));
    // The file holds the records that fitted whole, and nothing more.
    std::string kept;
    for (const std::string& record : records) {
      if (c.refusal || kept.size() + record.size() > c.room) break;
      kept += record;
    }
    EXPECT_TRUE(bill->bytes == kept) << bill->bytes.size() << " bytes, not " << kept.size();
  }
}

TEST(ChannelTableTest, AFailedCloseStillClosesEveryChannel) {
  MemoryFileSystem host;
  host.sync_failure = FailureKind::kPathFileAccessError;
  ChannelTable channels(host);
  channels.OpenFile("a", 2, FileMode::kOutput);
  channels.OpenFile("b", 3, FileMode::kOutput);
  EXPECT_FAILURE(channels.CloseAll(), FailureKind::kPathFileAccessError);
  EXPECT_FALSE(channels.IsOpen(2));
  EXPECT_FALSE(channels.IsOpen(3));
  channels.CloseAll();
}

TEST(ChannelTableTest, DestructionClosesAndWritesOut) {
  MemoryFileSystem host;
  const auto bill = host.AddFile(kBillPath, "old");
  {
    ChannelTable channels(host);
    channels.OpenFile("bill", 3, FileMode::kOutput);
    PutText(channels, 3, "whole record\r\n");
  }
  EXPECT_EQ(bill->bytes, "whole record\r\n");
}

}  // namespace
}  // namespace quentix::files
