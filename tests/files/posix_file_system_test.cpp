#include "files/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/channel_table.h"
#include "tests/files/temp_directory_fixture.h"
#include "tests/support/failure_matchers.h"

namespace quentix::files {
namespace {

namespace fs = std::filesystem;

using PosixFileSystemTest = TempDirectoryTest;

void PutText(ChannelTable& channels, int channel, std::string_view bytes) {
  for (char byte : bytes) channels.PutByte(channel, static_cast<std::uint8_t>(byte));
}

std::set<std::string> Entries(const fs::path& directory) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST_F(PosixFileSystemTest, OpenFailuresMapToTheirKindsWithWhatTheHostSaid) {
  Write("cfg.cnf", "x\r\n");
  fs::create_directory(dir_.path() / "sub");
  struct Case {
    std::string_view path;
    FileMode mode;
    FailureKind kind;
    // What the host said: its error number and the host path, relative to the directory of
    // the test unless it begins with "/"; a case without either says nothing of them.
    int host_error = 0;
    std::string_view host_path = {};
  };
  constexpr std::string_view kHere = ".";
  const Case kCases[] = {
      {"", FileMode::kInput, FailureKind::kBadFileNameOrNumber},
      // A missing file: the directory it would be in.
      {"missing.dat", FileMode::kInput, FailureKind::kFileNotFound, ENOENT, kHere},
      // A missing directory: the deepest one reached, or the path as far as it led.
      {"nodir\\x.dat", FileMode::kInput, FailureKind::kPathNotFound, ENOENT, kHere},
      {"nodir\\x.dat", FileMode::kOutput, FailureKind::kPathNotFound, ENOENT, kHere},
      {"nodir\\", FileMode::kOutput, FailureKind::kPathNotFound, ENOENT, kHere},
      {"cfg.cnf\\x", FileMode::kInput, FailureKind::kPathNotFound, ENOTDIR, "cfg.cnf"},
      {"cfg.cnf\\", FileMode::kInput, FailureKind::kPathNotFound, ENOTDIR, "cfg.cnf/"},
      {"*\\x", FileMode::kInput, FailureKind::kPathNotFound, ENOENT, kHere},
      {"sub", FileMode::kOutput, FailureKind::kPathFileAccessError, EISDIR, "sub"},
      {"sub", FileMode::kInput, FailureKind::kPathFileAccessError, EISDIR, "sub"},
      // A running program may not be written, even by root.
      {"\\proc\\self\\exe", FileMode::kOutput, FailureKind::kPathFileAccessError, ETXTBSY, "/proc/self/exe"},
      {"bill<1>.dat", FileMode::kOutput, FailureKind::kBadFileName},
      {"d:bill.dat", FileMode::kOutput, FailureKind::kDeviceUnavailable},
      {"d:\\bill.dat", FileMode::kOutput, FailureKind::kPathNotFound},
      {"d:\\bill.dat", FileMode::kInput, FailureKind::kPathNotFound},
      {"kybd:", FileMode::kOutput, FailureKind::kBadFileMode},
      {"SCRN:", FileMode::kInput, FailureKind::kBadFileMode},
  };
  const std::string here = fs::current_path().string();
  const std::set<std::string> before = Entries(dir_.path());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    try {
      channels_.OpenFile(Text(c.path), 3, c.mode);
      ADD_FAILURE() << "opened";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), c.kind) << failure.what();
      EXPECT_EQ(failure.detail().host_error, c.host_error);
      const std::string expected_path = c.host_path.empty()        ? ""
                                        : c.host_path == kHere     ? here
                                        : c.host_path.front() == '/' ? std::string(c.host_path)
                                                                   : here + "/" + std::string(c.host_path);
      EXPECT_EQ(failure.detail().host_path, expected_path);
    }
    EXPECT_FALSE(channels_.IsOpen(3));
  }
  EXPECT_EQ(Entries(dir_.path()), before);
}

TEST_F(PosixFileSystemTest, OutputOfAnOpenFileIsRefusedUnderAnySpelling) {
  fs::create_directory(dir_.path() / "pcb");
  Write("pcb/cfg.cnf", "config\r\n");
  Write("pcb/log", "log\r\n");
  fs::create_hard_link(dir_.path() / "pcb/cfg.cnf", dir_.path() / "hard.cnf");
  fs::create_symlink("pcb/cfg.cnf", dir_.path() / "soft.cnf");
  channels_.OpenFile("pcb\\cfg.cnf", 1, FileMode::kInput);
  channels_.OpenFile("pcb\\log", 2, FileMode::kInput);
  constexpr std::string_view kSpellings[] = {
      // The same full path.
      "pcb\\cfg.cnf", "PCB\\CFG.CNF", "pcb\\cfg.cnf ", "pcb\\cfg.cnfx", "c:pcb\\.\\cfg.cnf",
      "pcb\\..\\pcb\\cfg.cnf",
      // Another full path to the same file.
      "pcb/cfg.cnf", "hard.cnf", "soft.cnf", "pcb\\log.", "pcb\\log ",
  };
  int channel = 10;  // a fresh channel for each, so one wrong success cannot hide the next
  for (std::string_view path : kSpellings) {
    SCOPED_TRACE(path);
    EXPECT_FAILURE(channels_.OpenFile(Text(path), ++channel, FileMode::kOutput), FailureKind::kFileAlreadyOpen);
  }
  // Input may share the file; output may not share an output file either.
  channels_.OpenFile("soft.cnf", 4, FileMode::kInput);
  channels_.OpenFile("bill.dat", 5, FileMode::kOutput);
  EXPECT_FAILURE(channels_.OpenFile("BILL.DAT", 6, FileMode::kOutput), FailureKind::kFileAlreadyOpen);
  channels_.CloseAll();
  EXPECT_EQ(Read("pcb/log"), "log\r\n");
  EXPECT_EQ(Read("pcb/cfg.cnf"), "config\r\n");
}

TEST_F(PosixFileSystemTest, FindsEntriesByTheirDosNames) {
  for (const char* name : {"caller1", "longfilename", "Mixed", "mixed", "ABC", "ABC ", "SubDir/Inner.Text"}) {
    fs::create_directories((dir_.path() / name).parent_path());
    Write(name, name);
  }
  struct Case {
    std::string_view path;
    std::string_view opened;
  };
  constexpr Case kCases[] = {
      {"CALLER1", "caller1"},
      {"Caller1", "caller1"},
      {"caller1.", "caller1"},
      {"caller1 ", "caller1"},
      {"LONGFILE.NAM", "longfilename"},
      {"longfilename", "longfilename"},
      // Among several folded matches the first in byte order wins.
      {"mixed", "Mixed"},
      // The exact bytes win over a folded match that comes first.
      {"abc ", "ABC "},
      {"abc", "ABC"},
      {"subdir\\inner.tex", "SubDir/Inner.Text"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    channels_.OpenFile(Text(c.path), 1, FileMode::kInput);
    EXPECT_EQ(channels_.ReadLine(1), c.opened);
    channels_.CloseAll();
  }
}

TEST_F(PosixFileSystemTest, CreatesOutputFilesUnderTheirTypedNames) {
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
  EXPECT_EQ(Entries(dir_.path()).size(), 7u);  // six files and SubDir, nothing else
  EXPECT_EQ(Entries(dir_.path() / "SubDir"), (std::set<std::string>{"Out.Txt"}));
}

TEST_F(PosixFileSystemTest, OutputFileIsLockedWhileOpen) {
  Write("bill.dat", "old\r\n");
  const std::string path = (dir_.path() / "bill.dat").string();

  // Another holder of the lock: the file is refused and left as it was.
  const int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  try {
    channels_.OpenFile("bill.dat", 3, FileMode::kOutput);
    ADD_FAILURE() << "opened";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::kPermissionDenied);
    EXPECT_EQ(failure.detail().host_error, EWOULDBLOCK);
    EXPECT_EQ(failure.detail().host_path, fs::current_path().string() + "/bill.dat");
    std::string dos_path = "C:" + fs::current_path().string() + "/BILL.DAT";
    std::replace(dos_path.begin(), dos_path.end(), '/', '\\');
    EXPECT_EQ(failure.detail().dos_path, dos_path);
  }
  EXPECT_FALSE(channels_.IsOpen(3));
  close(other);
  EXPECT_EQ(Read("bill.dat"), "old\r\n");

  // The channel's own lock keeps others out until it is closed.
  channels_.OpenFile("bill.dat", 3, FileMode::kOutput);
  const int probe = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  EXPECT_NE(flock(probe, LOCK_EX | LOCK_NB), 0);
  channels_.CloseAll();
  EXPECT_EQ(flock(probe, LOCK_EX | LOCK_NB), 0);
  close(probe);
}

TEST_F(PosixFileSystemTest, FullDeviceFailsAsDiskFullAndClosesTheChannel) {
  channels_.OpenFile("\\dev\\full", 3, FileMode::kOutput);
  PutText(channels_, 3, std::string(kBlockSize, 'a'));
  EXPECT_FAILURE(channels_.PutByte(3, 'b'), FailureKind::kDiskFull);
  EXPECT_FALSE(channels_.IsOpen(3));

  channels_.OpenFile("\\dev\\full", 3, FileMode::kOutput);
  PutText(channels_, 3, "record\r\n");
  EXPECT_FAILURE(channels_.CloseAll(), FailureKind::kDiskFull);
  EXPECT_FALSE(channels_.IsOpen(3));

  // A device is never cut or synced, and that is no failure.
  channels_.OpenFile("\\dev\\null", 3, FileMode::kOutput);
  PutText(channels_, 3, std::string(3 * kBlockSize, 'a'));
  channels_.CloseAll();
}

// Runs `body` in a child process whose files may grow to `limit` bytes; answers its exit status.
template <typename Body>
int RunWithFileSizeLimit(rlim_t limit, Body body) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    const rlimit size_limit{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &size_limit) != 0) _exit(100);
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PosixFileSystemTest, AFailedWriteLeavesOnlyWholeRecordsOnDisk) {
  Write("bill.dat", std::string(5000, 'o'));
  const std::string record = std::string(58, 'r') + "\r\n";
  const std::string host_path = fs::current_path().string() + "/bill.dat";
  // 1000 bytes fit: the first write-out is stored only in part, inside the seventeenth record.
  const int status = RunWithFileSizeLimit(1000, [&] {
    ChannelTable channels(file_system_);
    channels.OpenFile("bill.dat", 3, FileMode::kOutput);
    try {
      for (int i = 0; i < 2000; ++i) {
        channels.PutBytes(3, record);
        channels.MarkRecordEnd(3);
      }
    } catch (const Failure& failure) {
      const bool detail = failure.detail().host_error == EFBIG && failure.detail().host_path == host_path;
      return channels.IsOpen(3) ? 101 : detail ? failure.code() : 103;
    }
    return 102;
  });
  EXPECT_EQ(status, 61);
  std::string expected;
  for (int i = 0; i < 16; ++i) expected += record;
  EXPECT_EQ(Read("bill.dat"), expected);
}

TEST_F(PosixFileSystemTest, AnOldBillIsCutAtTheFirstWriteOutAndGrowsInWholeWriteOuts) {
  Write("bill.dat", std::string(100000, 'o'));
  channels_.OpenFile("bill.dat", 3, FileMode::kOutput);
  const std::string bytes(2 * kDiskWriteOutSize + 100, 'b');
  channels_.PutBytes(3, std::string_view(bytes).substr(0, kDiskWriteOutSize));
  EXPECT_EQ(Size("bill.dat"), 100000u);
  channels_.PutBytes(3, std::string_view(bytes).substr(kDiskWriteOutSize));
  EXPECT_EQ(Size("bill.dat"), 2 * kDiskWriteOutSize);
  channels_.CloseAll();
  EXPECT_TRUE(Read("bill.dat") == bytes);
}

TEST_F(PosixFileSystemTest, ReadsFilesOfEverySizeAroundTheBlockAndTheRead) {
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

TEST_F(PosixFileSystemTest, ALogThatGrowsIsReadOn) {
  Write("log", "first\r\n");
  channels_.OpenFile("log", 2, FileMode::kInput);
  EXPECT_EQ(channels_.ReadLine(2), "first");
  std::ofstream(dir_.path() / "log", std::ios::app | std::ios::binary) << "second\r\n";
  EXPECT_EQ(channels_.ReadLine(2), "second");
  EXPECT_TRUE(channels_.AtEndOfFile(2));
}

TEST_F(PosixFileSystemTest, NoFileHandleLeftIsTooManyFilesForOutput) {
  Write("cfg.cnf", "config\r\n");
  Write("old.dat", "old\r\n");
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    ChannelTable channels(file_system_);
    const std::pair<const char*, FileMode> kOpens[] = {
        {"cfg.cnf", FileMode::kInput}, {"new.dat", FileMode::kOutput}, {"old.dat", FileMode::kOutput},
        {"PIPE:", FileMode::kInput},   {"PIPE:", FileMode::kOutput},
    };
    // The same opens and a failure once while descriptors are left: a sanitizer's runtime may
    // need some the first time it checks a call.
    for (const auto& [path, mode] : kOpens) {
      channels.OpenFile(std::string(path) == "new.dat" ? "warm.dat" : path, 3, mode);
      channels.CloseAll();
    }
    try {
      channels.OpenFile("missing", 3, FileMode::kInput);
    } catch (const Failure& failure) {
      if (failure.code() != 53) _exit(102);
    }
    // Use up every descriptor the child may have.
    const rlimit few{32, 32};
    if (setrlimit(RLIMIT_NOFILE, &few) != 0) _exit(100);
    while (dup(0) >= 0) {
    }
    std::string codes;
    for (const auto& [path, mode] : kOpens) {
      try {
        channels.OpenFile(path, 3, mode);
        codes += "opened ";
      } catch (const Failure& failure) {
        codes += std::to_string(failure.code()) + " ";
      }
    }
    _exit(write(report[1], codes.data(), codes.size()) == static_cast<ssize_t>(codes.size()) ? 0 : 101);
  }
  close(report[1]);
  char codes[64] = {};
  const ssize_t got = read(report[0], codes, sizeof codes - 1);
  close(report[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_GT(got, 0);
  EXPECT_EQ(std::string(codes), "53 67 67 53 67 ");
  EXPECT_FALSE(fs::exists(dir_.path() / "new.dat"));
}

TEST_F(PosixFileSystemTest, DevicesUseTheStandardStreams) {
  // Standard input from a pipe: PIPE: reads a Ctrl-Z as data and consumes the line feed after a
  // carriage return; KYBD: does not look past the carriage return.
  struct Case {
    std::string_view device;
    std::vector<std::string> lines;
  };
  const Case kCases[] = {
      {"PIPE:", {"A", "\x1a" "B", "C"}},
      {"kybd:", {"A", "\n\x1a" "B", "\nC"}},
  };
  const int saved_input = dup(0);
  ASSERT_GE(saved_input, 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.device);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const std::string_view bytes = "A\r\n\x1a" "B\r\nC";
    ASSERT_EQ(write(pipe_ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(pipe_ends[1]);
    dup2(pipe_ends[0], 0);
    close(pipe_ends[0]);
    channels_.OpenFile(Text(c.device), 2, FileMode::kInput);
    std::vector<std::string> lines;
    while (!channels_.AtEndOfFile(2)) lines.push_back(channels_.ReadLine(2));
    channels_.CloseAll();
    EXPECT_NE(fcntl(0, F_GETFD), -1);  // closing the channel leaves the stream open
    EXPECT_EQ(lines, c.lines);
  }
  dup2(saved_input, 0);
  close(saved_input);

  // Standard output appended to a file that already holds bytes: nothing is cut.
  Write("screen.txt", "old ");
  std::fflush(stdout);
  const int saved_output = dup(1);
  const int screen = open((dir_.path() / "screen.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(screen, 0);
  dup2(screen, 1);
  close(screen);
  for (const char* device : {"SCRN:", "cons:", "PIPE:"}) {
    channels_.OpenFile(device, 3, FileMode::kOutput);
    PutText(channels_, 3, device);
    channels_.CloseAll();
  }
  const bool output_open = fcntl(1, F_GETFD) != -1;
  dup2(saved_output, 1);
  close(saved_output);
  EXPECT_TRUE(output_open);
  EXPECT_EQ(Read("screen.txt"), "old SCRN:cons:PIPE:");
}

std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

TEST_F(PosixFileSystemTest, NoDescriptorIsLeftBehind) {
  Write("cfg.cnf", "config\r\n");
  fs::create_directory(dir_.path() / "sub");
  const std::size_t before = OpenDescriptors();
  for (int round = 0; round < 3; ++round) {
    channels_.OpenFile("cfg.cnf", 1, FileMode::kInput);
    EXPECT_FAILURE(channels_.OpenFile("CFG.CNF", 3, FileMode::kOutput), FailureKind::kFileAlreadyOpen);
    EXPECT_FAILURE(channels_.OpenFile("cfg.cnf", 1, FileMode::kInput), FailureKind::kFileAlreadyOpen);
    EXPECT_FAILURE(channels_.OpenFile("missing", 2, FileMode::kInput), FailureKind::kFileNotFound);
    EXPECT_FAILURE(channels_.OpenFile("sub", 2, FileMode::kInput), FailureKind::kPathFileAccessError);
    EXPECT_FAILURE(channels_.OpenFile("sub", 3, FileMode::kOutput), FailureKind::kPathFileAccessError);
    EXPECT_FAILURE(channels_.OpenFile("kybd:", 3, FileMode::kOutput), FailureKind::kBadFileMode);
    channels_.OpenFile("\\dev\\full", 3, FileMode::kOutput);
    PutText(channels_, 3, "x");
    EXPECT_FAILURE(channels_.CloseAll(), FailureKind::kDiskFull);

    const int locker = open("cfg.cnf", O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(locker, LOCK_EX | LOCK_NB), 0);
    EXPECT_FAILURE(channels_.OpenFile("cfg.cnf", 3, FileMode::kOutput), FailureKind::kPermissionDenied);
    close(locker);
    channels_.OpenFile("PIPE:", 2, FileMode::kInput);
    channels_.OpenFile("out.dat", 3, FileMode::kOutput);
    channels_.CloseAll();
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

}  // namespace
}  // namespace quentix::files
