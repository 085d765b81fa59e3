// The file layer on a POSIX host's own parts: the errno of each refusal, the names only a
// file system that tells case and trailing blanks apart can hold, symbolic links, the advisory
// lock of an output file, /dev/full, a file size limit, running out of descriptors, the
// standard streams as devices, and no descriptor left open.
#include "files/host_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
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

TEST_F(PosixFileSystemTest, RefusalsCarryTheirErrnoAndHostPath) {
  Write("cfg.cnf", "x\r\n");
  fs::create_directory(dir_.path() / "sub");
  struct Case {
    std::string_view path;
    FileMode mode;
    FailureKind kind;
    int host_error;
    std::string_view host_path;  // relative to the directory of the test unless it begins with "/"
  };
  constexpr Case kCases[] = {
      {"missing.dat", FileMode::kInput, FailureKind::kFileNotFound, ENOENT, "."},
      {"nodir\\x.dat", FileMode::kOutput, FailureKind::kPathNotFound, ENOENT, "."},
      {"cfg.cnf\\x", FileMode::kInput, FailureKind::kPathNotFound, ENOTDIR, "cfg.cnf"},
      {"cfg.cnf\\", FileMode::kInput, FailureKind::kPathNotFound, ENOTDIR, "cfg.cnf/"},
      {"sub", FileMode::kOutput, FailureKind::kPathFileAccessError, EISDIR, "sub"},
      {"sub", FileMode::kInput, FailureKind::kPathFileAccessError, EISDIR, "sub"},
      // A running program may not be written, even by root.
      {"\\proc\\self\\exe", FileMode::kOutput, FailureKind::kPathFileAccessError, ETXTBSY, "/proc/self/exe"},
      // Another drive is nowhere on the host: no error number, no host path.
      {"d:\\bill.dat", FileMode::kInput, FailureKind::kPathNotFound, 0, ""},
  };
  const std::string here = fs::current_path().string();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    try {
      channels_.OpenFile(Text(c.path), 3, c.mode);
      ADD_FAILURE() << "opened";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), c.kind) << failure.what();
      EXPECT_EQ(failure.detail().host_error, c.host_error);
      const std::string expected_path = c.host_path.empty()           ? ""
                                        : c.host_path == "."          ? here
                                        : c.host_path.front() == '/' ? std::string(c.host_path)
                                                                      : here + "/" + std::string(c.host_path);
      EXPECT_EQ(failure.detail().host_path, expected_path);
    }
  }
}

TEST_F(PosixFileSystemTest, NamesApartByCaseOrBlanksAreFoundByTheirBytesFirst) {
  for (const char* name : {"Mixed", "mixed", "ABC", "ABC "}) Write(name, name);
  struct Case {
    std::string_view path;
    std::string_view opened;
  };
  constexpr Case kCases[] = {
      // Among several folded matches the first in byte order wins.
      {"mixed", "Mixed"},
      // The exact bytes win over a folded match that comes first.
      {"abc ", "ABC "},
      {"abc", "ABC"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.path);
    channels_.OpenFile(Text(c.path), 1, FileMode::kInput);
    EXPECT_EQ(channels_.ReadLine(1), c.opened);
    channels_.CloseAll();
  }
}

TEST_F(PosixFileSystemTest, ASymbolicLinkIsTheFileItLeadsTo) {
  Write("cfg.cnf", "config\r\n");
  fs::create_symlink("cfg.cnf", dir_.path() / "soft.cnf");
  channels_.OpenFile("cfg.cnf", 1, FileMode::kInput);
  EXPECT_FAILURE(channels_.OpenFile("soft.cnf", 3, FileMode::kOutput), FailureKind::kFileAlreadyOpen);
  channels_.OpenFile("soft.cnf", 2, FileMode::kInput);
  EXPECT_EQ(channels_.ReadLine(2), "config");
  channels_.CloseAll();
  EXPECT_EQ(Read("cfg.cnf"), "config\r\n");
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
    ChannelTable channels(*file_system_);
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

TEST_F(PosixFileSystemTest, NoFileHandleLeftIsTooManyFilesForOutput) {
  Write("cfg.cnf", "config\r\n");
  Write("old.dat", "old\r\n");
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  if (child == 0) {
    ChannelTable channels(*file_system_);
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
