// Host waits that a stop signal ends: a read of a pipe with no data, a write to a full pipe and
// the open of a FIFO with no other end, each interrupted by a real signal whose handler was
// installed without SA_RESTART, as the terminal installs its stop signals.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "files/channel_table.h"
#include "files/posix_file_system.h"
#include "files/stop_request.h"
#include "tests/support/scoped_current_directory.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::files {
namespace {

using namespace std::chrono_literals;

volatile sig_atomic_t g_stop_signal = 0;

void OnStopSignal(int signal) { g_stop_signal = signal; }
void OnOtherSignal(int) {}

// SIGUSR1 stands for a stop signal, SIGUSR2 for one that must not end a wait.
class PosixHostWaitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_stop_signal = 0;
    Install(SIGUSR1, OnStopSignal, &previous_stop_);
    Install(SIGUSR2, OnOtherSignal, &previous_other_);
  }
  void TearDown() override {
    for (pid_t sender : senders_) waitpid(sender, nullptr, 0);
    sigaction(SIGUSR1, &previous_stop_, nullptr);
    sigaction(SIGUSR2, &previous_other_, nullptr);
  }

  static void Install(int signal, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked call returns EINTR
    ASSERT_EQ(sigaction(signal, &action, previous), 0);
  }

  // Another process sends this one each signal after its delay from now.
  void SendLater(std::vector<std::pair<std::chrono::milliseconds, int>> signals) {
    const pid_t parent = getpid();
    const pid_t sender = fork();
    ASSERT_GE(sender, 0);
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
  }

  // Runs `wait` and answers how long it took to end with a stop request, or a negative time
  // when it ended otherwise.
  static std::chrono::milliseconds TimeUntilStopped(const std::function<void()>& wait, int& signal) {
    const auto start = std::chrono::steady_clock::now();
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
  PosixFileSystem file_system_{PosixHostWaits{[] { return static_cast<int>(g_stop_signal); },
                                              [this] { ++before_blocking_calls_; }}};
  ChannelTable channels_{file_system_};

 private:
  struct sigaction previous_stop_ {};
  struct sigaction previous_other_ {};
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
  SendLater({{100ms, SIGUSR2}, {300ms, SIGUSR1}});
  int signal = 0;
  const std::chrono::milliseconds waited = TimeUntilStopped([&] { channels_.AtEndOfFile(2); }, signal);
  EXPECT_EQ(signal, SIGUSR1);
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
  SendLater({{200ms, SIGUSR1}});
  int signal = 0;
  // More than any pipe holds: the write-outs fill it, then one waits.
  const std::string bytes(4 << 20, 'b');
  const std::chrono::milliseconds waited = TimeUntilStopped([&] { channels_.PutBytes(3, bytes); }, signal);
  EXPECT_EQ(signal, SIGUSR1);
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
  g_stop_signal = SIGUSR1;
  EXPECT_NO_THROW(channels_.CloseAll());
  EXPECT_FALSE(channels_.IsOpen(3));
  EXPECT_FALSE(channels_.IsOpen(4));
  EXPECT_EQ(dir_.ReadFile("other.dat"), "record\r\n");  // the channel after it was closed whole
  close(filler);
  close(reader);
}

TEST_F(PosixHostWaitsTest, OpeningAFifoWithNoWriterEndsOnAStopSignal) {
  ASSERT_EQ(mkfifo("log.fifo", 0600), 0);
  SendLater({{100ms, SIGUSR2}, {300ms, SIGUSR1}});
  int signal = 0;
  const std::chrono::milliseconds waited =
      TimeUntilStopped([&] { channels_.OpenFile("log.fifo", 2, FileMode::kInput); }, signal);
  EXPECT_EQ(signal, SIGUSR1);
  EXPECT_GE(waited, 250ms);
  EXPECT_LT(waited, 3000ms);
  EXPECT_EQ(before_blocking_calls_, 1);
  EXPECT_FALSE(channels_.IsOpen(2));
}

TEST_F(PosixHostWaitsTest, AStopSignalThatCameBeforeAWaitEndsItAtOnce) {
  const int writer = FifoWithSilentWriter("log.fifo");
  ASSERT_GE(writer, 0);
  channels_.OpenFile("log.fifo", 2, FileMode::kInput);
  g_stop_signal = SIGUSR1;
  int signal = 0;
  EXPECT_LT(TimeUntilStopped([&] { channels_.ReadLine(2); }, signal), 1000ms);
  EXPECT_EQ(signal, SIGUSR1);
  // Data that is there is read without a wait, whatever signal is pending.
  ASSERT_EQ(write(writer, "A\r\n", 3), 3);
  EXPECT_EQ(channels_.ReadLine(2), "A");
  close(writer);
}

}  // namespace
}  // namespace quentix::files
