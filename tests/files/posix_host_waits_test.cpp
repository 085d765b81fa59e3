// Host waits that a stop signal ends: a read of a pipe with no data, a write to a full pipe and
// the open of a FIFO with no other end, each ended by a real SIGTERM under the process's own
// signal policy (stops held back outside the one wait). Then the system-call seam: a stop that
// lands just before the call that would block, interrupted and short calls, and a stop seen per
// block of an ordinary file.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "files/channel_table.h"
#include "files/posix_calls.h"
#include "files/host_file_system.h"
#include "files/posix_signal_policy.h"
#include "files/stop_request.h"
#include "tests/support/scoped_current_directory.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::files {
namespace {

using namespace std::chrono_literals;

// SIGTERM is the stop; SIGWINCH a signal with a handler that must not end a wait.
class PosixHostWaitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallStopPolicy();
    ForgetStopSignal();
  }
  void TearDown() override {
    for (pid_t sender : senders_) waitpid(sender, nullptr, 0);
    SystemCalls() = saved_calls_;
    ForgetStopSignal();
  }

  // Another process sends this one each signal after its delay from now. Answers the moment the
  // delays count from: no signal comes sooner after it, however slowly the fork is scheduled.
  std::chrono::steady_clock::time_point SendLater(
      std::vector<std::pair<std::chrono::milliseconds, int>> signals) {
    const auto from = std::chrono::steady_clock::now();
    const pid_t parent = getpid();
    const pid_t sender = fork();
    EXPECT_GE(sender, 0);
    if (sender < 0) return from;
    if (sender == 0) {
      std::chrono::milliseconds slept{0};
      for (const auto& [at, signal] : signals) {
        usleep(static_cast<useconds_t>((at - slept).count() * 1000));
        slept = at;
        kill(parent, signal);
      }
      _exit(0);
    }
    senders_.push_back(sender);
    return from;
  }

  // Runs `wait` and answers how long it took, from `start` (by default its own start), to end
  // with a stop request, or a negative time when it ended otherwise.
  static std::chrono::milliseconds TimeUntilStopped(
      const std::function<void()>& wait, int& signal,
      std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now()) {
    try {
      wait();
      return -1ms;
    } catch (const StopRequest& stop) {
      signal = stop.signal;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  }

  quentix::testing::ScopedTempDir dir_;
  quentix::testing::ScopedCurrentDirectory in_dir_{dir_.path()};
  int before_blocking_calls_ = 0;
  HostFileSystem file_system_{HostWaits{[this] { ++before_blocking_calls_; }}};
  ChannelTable channels_{file_system_};
  const PosixCalls saved_calls_ = SystemCalls();
  std::vector<pid_t> senders_;
};

// Makes a FIFO in the test's directory and holds its write end open (a writer that sends
// nothing), so opening it for reading does not wait.
int FifoWithSilentWriter(const char* name) {
  if (mkfifo(name, 0600) != 0) return -1;
  const int reader = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int writer = open(name, O_WRONLY | O_CLOEXEC);
  close(reader);
  return writer;
}

TEST_F(PosixHostWaitsTest, AReadOfAPipeWithNoDataEndsOnAStopSignalOnly) {
  const int writer = FifoWithSilentWriter("log.fifo");
  ASSERT_GE(writer, 0);
  channels_.OpenFile("log.fifo", 2, FileMode::kInput);
  // A signal that is no stop signal lets the read go on waiting.
  const auto sent = SendLater({{100ms, SIGWINCH}, {300ms, SIGTERM}});
  int signal = 0;
  const std::chrono::milliseconds waited =
      TimeUntilStopped([&] { channels_.AtEndOfFile(2); }, signal, sent);
  EXPECT_EQ(signal, SIGTERM);
  EXPECT_GE(waited, 250ms);
  EXPECT_LT(waited, 3000ms);
  EXPECT_GE(before_blocking_calls_, 1);  // the screen was brought up to date before waiting
  close(writer);
}

TEST_F(PosixHostWaitsTest, AWriteToAFullPipeEndsOnAStopSignalAndClosesTheChannel) {
  ASSERT_EQ(mkfifo("bill.fifo", 0600), 0);
  const int reader = open("bill.fifo", O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a reader that reads nothing
  ASSERT_GE(reader, 0);
  channels_.OpenFile("bill.fifo", 3, FileMode::kOutput);
  // More than any pipe holds: the write-outs fill it, then one waits. Made before the stop is
  // timed, which a slow (sanitized, loaded) build would otherwise take out of the wait.
  const std::string bytes(4 << 20, 'b');
  const auto sent = SendLater({{200ms, SIGTERM}});
  int signal = 0;
  const std::chrono::milliseconds waited =
      TimeUntilStopped([&] { channels_.PutBytes(3, bytes); }, signal, sent);
  EXPECT_EQ(signal, SIGTERM);
  EXPECT_GE(waited, 150ms);
  EXPECT_LT(waited, 3000ms);
  EXPECT_GE(before_blocking_calls_, 1);
  EXPECT_FALSE(channels_.IsOpen(3));  // the interrupted write-out closed its channel
  close(reader);
}

TEST_F(PosixHostWaitsTest, ALastWriteOutThatWouldWaitIsDroppedOnAStopAndTheCloseGoesOn) {
  ASSERT_EQ(mkfifo("bill.fifo", 0600), 0);
  const int reader = open("bill.fifo", O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  const int filler = open("bill.fifo", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  ASSERT_GE(filler, 0);
  const std::string block(4096, 'f');
  while (write(filler, block.data(), block.size()) > 0) {
  }
  // The pipe is full: the bill's last write-out would wait. A stop has come meanwhile.
  channels_.OpenFile("bill.fifo", 3, FileMode::kOutput);
  channels_.OpenFile("other.dat", 4, FileMode::kOutput);
  channels_.PutBytes(3, "tail");
  channels_.PutBytes(4, "record\r\n");
  raise(SIGTERM);
  EXPECT_NO_THROW(channels_.CloseAll());
  EXPECT_FALSE(channels_.IsOpen(3));
  EXPECT_FALSE(channels_.IsOpen(4));
  EXPECT_EQ(dir_.ReadFile("other.dat"), "record\r\n");  // the channel after it was closed whole
  close(filler);
  close(reader);
}

TEST_F(PosixHostWaitsTest, OpeningAFifoWithNoWriterEndsOnAStopSignal) {
  ASSERT_EQ(mkfifo("log.fifo", 0600), 0);
  const auto sent = SendLater({{100ms, SIGWINCH}, {300ms, SIGTERM}});
  int signal = 0;
  const std::chrono::milliseconds waited =
      TimeUntilStopped([&] { channels_.OpenFile("log.fifo", 2, FileMode::kInput); }, signal, sent);
  EXPECT_EQ(signal, SIGTERM);
  EXPECT_GE(waited, 250ms);
  EXPECT_LT(waited, 3000ms);
  EXPECT_EQ(before_blocking_calls_, 1);
  EXPECT_FALSE(channels_.IsOpen(2));
}

TEST_F(PosixHostWaitsTest, AStopSignalThatCameBeforeAWaitEndsItAtOnce) {
  const int writer = FifoWithSilentWriter("log.fifo");
  ASSERT_GE(writer, 0);
  channels_.OpenFile("log.fifo", 2, FileMode::kInput);
  raise(SIGTERM);
  int signal = 0;
  EXPECT_LT(TimeUntilStopped([&] { channels_.ReadLine(2); }, signal), 1000ms);
  EXPECT_EQ(signal, SIGTERM);
  // Once the stop is taken back, data that is there is read.
  ForgetStopSignal();
  ASSERT_EQ(write(writer, "A\r\n", 3), 3);
  EXPECT_EQ(channels_.ReadLine(2), "A");
  close(writer);
}

// The seam's hooks are plain functions, so what they do is set here.
PosixCalls g_host;            // the calls the hooks end in
bool g_stop_armed = false;    // the next call made is preceded by a stop
int g_fault_errno = 0;        // every other call fails with this, or (0) comes back short
int g_calls = 0;

void StopIfArmed() {
  if (!g_stop_armed) return;
  g_stop_armed = false;
  kill(getpid(), SIGTERM);
}

ssize_t ReadAfterStop(int fd, void* bytes, std::size_t size) {
  StopIfArmed();
  return g_host.read(fd, bytes, size);
}

// Only a poll that may wait counts: a look at what is ready now cannot lose a stop.
int PollAfterStop(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask) {
  if (timeout == nullptr || timeout->tv_sec != 0 || timeout->tv_nsec != 0) StopIfArmed();
  return g_host.ppoll(fds, count, timeout, mask);
}

// On every other call: the fault, else the call whole.
bool FaultThisCall() { return ++g_calls % 2 == 1; }

ssize_t FaultyRead(int fd, void* bytes, std::size_t size) {
  if (!FaultThisCall()) return g_host.read(fd, bytes, size);
  if (g_fault_errno == 0) return g_host.read(fd, bytes, 1);
  errno = g_fault_errno;
  return -1;
}

ssize_t FaultyWrite(int fd, const void* bytes, std::size_t size) {
  if (!FaultThisCall()) return g_host.write(fd, bytes, size);
  if (g_fault_errno == 0) return g_host.write(fd, bytes, 1);
  errno = g_fault_errno;
  return -1;
}

ssize_t CountedRead(int fd, void* bytes, std::size_t size) {
  ++g_calls;
  return g_host.read(fd, bytes, size);
}

// The race a wait must not lose: the stop lands after the file layer has looked for one and
// just before its next call, the one that would block on a FIFO whose writer sends nothing.
// A writer that sends a line after three seconds ends a wait that missed the stop.
TEST_F(PosixHostWaitsTest, AStopThatLandsJustBeforeTheBlockingCallStillEndsTheWait) {
  const int writer = FifoWithSilentWriter("log.fifo");
  ASSERT_GE(writer, 0);
  channels_.OpenFile("log.fifo", 2, FileMode::kInput);
  const pid_t late_writer = fork();
  ASSERT_GE(late_writer, 0);
  if (late_writer == 0) {
    usleep(3'000'000);
    [[maybe_unused]] const ssize_t n = write(writer, "A\r\n", 3);
    _exit(0);
  }
  senders_.push_back(late_writer);
  g_host = SystemCalls();
  g_stop_armed = true;
  SystemCalls().read = ReadAfterStop;
  SystemCalls().ppoll = PollAfterStop;
  int signal = 0;
  const std::chrono::milliseconds waited = TimeUntilStopped([&] { channels_.ReadLine(2); }, signal);
  SystemCalls() = saved_calls_;
  EXPECT_FALSE(g_stop_armed) << "no call was made";
  EXPECT_EQ(signal, SIGTERM);
  EXPECT_GE(waited, 0ms) << "the wait missed the stop and ended with the late line";
  EXPECT_LT(waited, 1000ms);
  kill(late_writer, SIGKILL);
  close(writer);
}

// Interrupted calls, calls that would block and short ones, every other call: lines are read
// and a bill written whole, on an ordinary file and on a FIFO.
TEST_F(PosixHostWaitsTest, InterruptedRefusedAndShortCallsAreMadeAgainUntilAllIsDone) {
  struct Fault {
    const char* name;
    int error;  // 0: short
  };
  const Fault kFaults[] = {{"EINTR", EINTR}, {"EAGAIN", EAGAIN}, {"short", 0}};
  std::string bill;
  for (int i = 0; i < 3000; ++i) bill += "\"record\"," + std::to_string(i) + "\r\n";
  dir_.WriteFile("log.txt", "FIRST\r\nSECOND\r\n");
  for (const Fault& fault : kFaults) {
    SCOPED_TRACE(fault.name);
    // Held open at both ends by the test until the program has opened it.
    ASSERT_EQ(mkfifo("log.fifo", 0600), 0);
    const int held = open("log.fifo", O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(write(held, "PIPED\r\n", 7), 7);
    g_host = SystemCalls();
    g_fault_errno = fault.error;
    g_calls = 0;
    SystemCalls().read = FaultyRead;
    SystemCalls().write = FaultyWrite;
    channels_.OpenFile("log.txt", 2, FileMode::kInput);
    channels_.OpenFile("log.fifo", 4, FileMode::kInput);
    close(held);
    channels_.OpenFile("bill.dat", 3, FileMode::kOutput);
    EXPECT_EQ(channels_.ReadLine(2), "FIRST");
    EXPECT_EQ(channels_.ReadLine(2), "SECOND");
    EXPECT_TRUE(channels_.AtEndOfFile(2));
    EXPECT_EQ(channels_.ReadLine(4), "PIPED");
    EXPECT_TRUE(channels_.AtEndOfFile(4));
    channels_.PutBytes(3, bill);
    channels_.CloseAll();
    SystemCalls() = saved_calls_;
    EXPECT_GT(g_calls, 4);
    EXPECT_EQ(dir_.ReadFile("bill.dat"), bill);
    std::filesystem::remove(dir_.path() / "bill.dat");
    std::filesystem::remove(dir_.path() / "log.fifo");
  }
}

// A log that is one endless line (a file of zero bytes a crash left): a stop is seen at the
// next block read, not when the line ends.
TEST_F(PosixHostWaitsTest, AStopEndsALineOfAnOrdinaryFileThatNeverEnds) {
  dir_.WriteFile("zeros.log", std::string(16 << 20, '\0'));
  channels_.OpenFile("zeros.log", 2, FileMode::kInput);
  g_host = SystemCalls();
  g_calls = 0;
  SystemCalls().read = CountedRead;
  raise(SIGTERM);
  int signal = 0;
  const std::chrono::milliseconds waited = TimeUntilStopped([&] { channels_.ReadLine(2); }, signal);
  SystemCalls() = saved_calls_;
  EXPECT_EQ(signal, SIGTERM);
  EXPECT_GE(waited, 0ms) << "the whole line was read";
  EXPECT_LE(g_calls, 1);
}

}  // namespace
}  // namespace quentix::files
