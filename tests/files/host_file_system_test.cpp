// The file layer on the real file system of the host the tests run on: the failure each refusal
// is and where it was looked for, the same file under another spelling, the DOS names found and
// made, the cut of an old bill, reads of every size and a log that grows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "files/channel_table.h"
#include "tests/files/temp_directory_fixture.h"
#include "tests/support/failure_matchers.h"
#include "tests/support/host_file_system.h"

namespace quentix::files {
namespace {

namespace fs = std::filesystem;
using quentix::testing::MissingDrive;

using HostFileSystemTest = TempDirectoryTest;

void PutText(ChannelTable& channels, int channel, std::string_view bytes) { channels.PutBytes(channel, bytes); }

std::set<std::string> Entries(const fs::path& directory) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST_F(HostFileSystemTest, OpenFailuresMapToTheirKindsWithWhereTheHostLooked) {
  Write("cfg.cnf", "x\r\n");
  fs::create_directory(dir_.path() / "sub");
  const char missing_drive = MissingDrive();
  ASSERT_NE(missing_drive, '\0');
  struct Case {
    std::string path;
    FileMode mode;
    FailureKind kind;
    // Where the host looked, relative to the directory of the test ("." for itself); a case
    // without it leaves it to the host.
    std::string_view host_path = {};
  };
  const Case kCases[] = {
      {"", FileMode::kInput, FailureKind::kBadFileNameOrNumber},
      // A missing file: the directory it would be in.
      {"missing.dat", FileMode::kInput, FailureKind::kFileNotFound, "."},
      // A missing directory: the path as far as it led.
      {"nodir\\x.dat", FileMode::kInput, FailureKind::kPathNotFound, "."},
      {"nodir\\x.dat", FileMode::kOutput, FailureKind::kPathNotFound, "."},
      {"nodir\\", FileMode::kOutput, FailureKind::kPathNotFound, "."},
      {"cfg.cnf\\x", FileMode::kInput, FailureKind::kPathNotFound, "cfg.cnf"},
      {"cfg.cnf\\x.dat", FileMode::kOutput, FailureKind::kPathNotFound, "cfg.cnf"},
      // A wildcard in a directory's name finds no directory.
      {"*\\x", FileMode::kInput, FailureKind::kPathNotFound, "."},
      {"sub", FileMode::kOutput, FailureKind::kPathFileAccessError, "sub"},
      {"sub", FileMode::kInput, FailureKind::kPathFileAccessError, "sub"},
      {"bill<1>.dat", FileMode::kOutput, FailureKind::kBadFileName},
      // A drive the host does not have: relative, it has no current directory to be found in;
      // absolute, the path is not found.
      {std::string{missing_drive} + ":bill.dat", FileMode::kOutput, FailureKind::kDeviceUnavailable},
      {std::string{missing_drive} + ":\\bill.dat", FileMode::kOutput, FailureKind::kPathNotFound},
      {std::string{missing_drive} + ":\\bill.dat", FileMode::kInput, FailureKind::kPathNotFound},
      {"kybd:", FileMode::kOutput, FailureKind::kBadFileMode},
      {"SCRN:", FileMode::kInput, FailureKind::kBadFileMode},
  };
  const std::set<std::string> before = Entries(dir_.path());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    try {
      channels_.OpenFile(Text(c.path), 3, c.mode);
      ADD_FAILURE() << "opened";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), c.kind) << failure.what();
      if (c.host_path == ".") {
        EXPECT_EQ(failure.detail().host_path, fs::current_path().string());
      } else if (!c.host_path.empty()) {
        EXPECT_EQ(failure.detail().host_path, (fs::current_path() / c.host_path).string());
      }
    }
    EXPECT_FALSE(channels_.IsOpen(3));
  }
  EXPECT_EQ(Entries(dir_.path()), before);
}

TEST_F(HostFileSystemTest, OutputOfAnOpenFileIsRefusedUnderAnySpelling) {
  fs::create_directory(dir_.path() / "pcb");
  Write("pcb/cfg.cnf", "config\r\n");
  Write("pcb/log", "log\r\n");
  fs::create_hard_link(dir_.path() / "pcb/cfg.cnf", dir_.path() / "hard.cnf");
  channels_.OpenFile("pcb\\cfg.cnf", 1, FileMode::kInput);
  channels_.OpenFile("pcb\\log", 2, FileMode::kInput);
  const std::string drive(1, file_system_->CurrentDrive());
  const std::string kSpellings[] = {
      // The same full path.
      "pcb\\cfg.cnf", "PCB\\CFG.CNF", "pcb\\cfg.cnf ", "pcb\\cfg.cnfx", drive + ":pcb\\.\\cfg.cnf",
      "pcb\\..\\pcb\\cfg.cnf",
      // Another full path to the same file.
      "pcb/cfg.cnf", "hard.cnf", "pcb\\log.", "pcb\\log ",
  };
  int channel = 10;  // a fresh channel for each, so one wrong success cannot hide the next
  for (const std::string& path : kSpellings) {
    SCOPED_TRACE(path);
    EXPECT_FAILURE(channels_.OpenFile(Text(path), ++channel, FileMode::kOutput), FailureKind::kFileAlreadyOpen);
  }
  // Input may share the file; output may not share an output file either.
  channels_.OpenFile("hard.cnf", 4, FileMode::kInput);
  channels_.OpenFile("bill.dat", 5, FileMode::kOutput);
  EXPECT_FAILURE(channels_.OpenFile("BILL.DAT", 6, FileMode::kOutput), FailureKind::kFileAlreadyOpen);
  channels_.CloseAll();
  EXPECT_EQ(Read("pcb/log"), "log\r\n");
  EXPECT_EQ(Read("pcb/cfg.cnf"), "config\r\n");
}

TEST_F(HostFileSystemTest, FindsEntriesByTheirDosNames) {
  for (const char* name : {"caller1", "longfilename", "SubDir/Inner.Text"}) {
    fs::create_directories((dir_.path() / name).parent_path());
    Write(name, name);
  }
  struct Case {
    std::string_view path;
    std::string_view opened;
  };
  constexpr Case kCases[] = {
      {"CALLER1", "caller1"},           {"Caller1", "caller1"},
      {"caller1.", "caller1"},          {"caller1 ", "caller1"},
      {"LONGFILE.NAM", "longfilename"}, {"longfilename", "longfilename"},
      {"subdir\\inner.tex", "SubDir/Inner.Text"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    channels_.OpenFile(Text(c.path), 1, FileMode::kInput);
    EXPECT_EQ(channels_.ReadLine(1), c.opened);
    channels_.CloseAll();
  }
}

TEST_F(HostFileSystemTest, CreatesOutputFilesUnderTheirTypedNames) {
  fs::create_directory(dir_.path() / "SubDir");
  struct Case {
    std::string_view path;
    std::string_view created;
  };
  constexpr Case kCases[] = {
      {"bill.dat", "bill.dat"},         {"bill2.dat ", "bill2.dat"},  {"billing.data", "billing.dat"},
      {"LongFileName", "LongFile.Nam"}, {"Plain.", "Plain"},          {"Blank ", "Blank"},
      {"subdir\\Out.Txt", "SubDir/Out.Txt"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    channels_.OpenFile(Text(c.path), 3, FileMode::kOutput);
    EXPECT_TRUE(fs::is_regular_file(dir_.path() / c.created));
    PutText(channels_, 3, "x");
    channels_.CloseAll();
    EXPECT_EQ(Read(c.created), "x");
  }
  // The names as made, letter for letter, and nothing else.
  EXPECT_EQ(Entries(dir_.path()), (std::set<std::string>{"bill.dat", "bill2.dat", "billing.dat", "LongFile.Nam",
                                                         "Plain", "Blank", "SubDir"}));
  EXPECT_EQ(Entries(dir_.path() / "SubDir"), (std::set<std::string>{"Out.Txt"}));
}

TEST_F(HostFileSystemTest, AnOldBillIsCutAtTheFirstWriteOutAndGrowsInWholeWriteOuts) {
  Write("bill.dat", std::string(100000, 'o'));
  channels_.OpenFile("bill.dat", 3, FileMode::kOutput);
  const std::string bytes(2 * kDiskWriteOutSize + 100, 'b');
  channels_.PutBytes(3, std::string_view(bytes).substr(0, kDiskWriteOutSize));
  EXPECT_EQ(Size("bill.dat"), 100000u);
  channels_.PutBytes(3, std::string_view(bytes).substr(kDiskWriteOutSize));
  EXPECT_EQ(Size("bill.dat"), 2 * kDiskWriteOutSize);
  channels_.CloseAll();
  EXPECT_TRUE(Read("bill.dat") == bytes);

  // Opened and never written: left empty.
  channels_.OpenFile("bill.dat", 3, FileMode::kOutput);
  channels_.CloseAll();
  EXPECT_EQ(Read("bill.dat"), "");
}

TEST_F(HostFileSystemTest, ReadsFilesOfEverySizeAroundTheBlockAndTheRead) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kBlockSize - 1, kBlockSize, kBlockSize + 1,
                                 kReadSize - 1, kReadSize, kReadSize + 1, 3 * kReadSize + 7}) {
    SCOPED_TRACE(size);
    // Lines of 61 bytes and CR LF, so a line end falls across many a block boundary.
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < size; ++i) bytes += std::string(61, static_cast<char>('a' + i % 26)) + "\r\n";
    bytes.resize(size);
    Write("log", bytes);
    channels_.OpenFile("log", 2, FileMode::kInput);
    std::string read;
    while (!channels_.AtEndOfFile(2)) read += std::string(channels_.ReadLine(2)) + "\r\n";
    channels_.CloseAll();
    // What was read, line ends restored, is the file (whose last line end may be cut short).
    EXPECT_TRUE(read.starts_with(bytes) && read.size() - bytes.size() <= 2);
  }
}

TEST_F(HostFileSystemTest, ALogThatGrowsIsReadOn) {
  Write("log", "first\r\n");
  channels_.OpenFile("log", 2, FileMode::kInput);
  EXPECT_EQ(channels_.ReadLine(2), "first");
  std::ofstream(dir_.path() / "log", std::ios::app | std::ios::binary) << "second\r\n";
  EXPECT_EQ(channels_.ReadLine(2), "second");
  EXPECT_TRUE(channels_.AtEndOfFile(2));
}

}  // namespace
}  // namespace quentix::files
