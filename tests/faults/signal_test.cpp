// Signals in a long run. SIGINT and SIGTERM in a pseudo-terminal, at random moments, mid-run,
// and while the program is blocked on a pipe: the run hands the terminal back, leaves a bill
// file of whole records of the full run, and the process ends by the same signal (a shell sees
// 128 + the signal, and a shell loop of runs stops). Stops never touch the flags of the
// descriptors the program shares with the shell. The signals that end
// the process hand the terminal back first. SIGKILL: the bill file is the old one untouched or
// the full run's cut at a multiple of 512 bytes. The random moments are drawn from a fixed
// seed, printed with each result.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/faults/caller_log.h"
#include "tests/faults/program.h"
#include "tests/pty/pty_session.h"
#include "tests/pty/terminal_handed_back.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::faults {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kOldBill = "\"old\",\"bill\"\r\n";

bool Long() { return std::getenv("QUENTIX_FAULTS_LONG") != nullptr; }
int Runs() { return Long() ? 500 : 50; }
std::size_t Calls() { return Long() ? 600'000 : 60'000; }

// A directory with a long caller log, and what a whole run makes of it.
class LongRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir_.path() / "NODE1.CNF", Configuration("CALLER1", "BILL.DAT"));
  }
  void WriteLog(std::size_t calls) const { WriteBytes(dir_.path() / "CALLER1", MakeCallerLog(calls)); }

  pty::PtyOptions InPty() const {
    pty::PtyOptions options;
    options.working_dir = dir_.path().string();
    return options;
  }

  // A whole run in the terminal: its bill, and the time from start to the completion window.
  std::chrono::microseconds FullRunInPty() {
    pty::PtySession session({QUENTIX_BINARY, "NODE1.CNF"}, InPty());
    const auto start = Clock::now();
    EXPECT_TRUE(session.WaitForText("Operation completed", 300s));
    const auto scan = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    EXPECT_TRUE(session.PressKeyInKeyWait("x", 60s));
    EXPECT_TRUE(session.WaitForExit(60s));
    EXPECT_EQ(session.exit_code(), 0);
    full_bill_ = ReadBytes(dir_.path() / "BILL.DAT");
    return scan;
  }

  // A whole run with its output redirected: its bill.
  void FullRunRedirected() {
    ProgramOptions options = QuentixRun(dir_.path());
    ASSERT_EQ(RunToEnd(options).shell(), 0);
    full_bill_ = Bill();
    ASSERT_FALSE(full_bill_.empty());
  }

  // Waits until a run has drawn its progress screen: it has installed its signal policy.
  bool WaitUntilStarted(pty::PtySession& session) const {
    return session.WaitFor([&] { return session.ScreenContains("Callers name"); }, 30s);
  }

  // Waits until the run has written some blocks of its bill: it is well under way.
  bool WaitUntilUnderWay(pty::PtySession& session) const {
    return session.WaitFor(
        [&] {
          std::error_code error;
          return std::filesystem::file_size(dir_.path() / "BILL.DAT", error) >= 4096 && !error;
        },
        60s);
  }

  std::string Bill() const { return ReadBytes(dir_.path() / "BILL.DAT"); }
  void PutOldBill() const { WriteBytes(dir_.path() / "BILL.DAT", kOldBill); }

  // One of the outcomes a cut-short run may leave, for the tally.
  std::string Outcome(const std::string& bill) const {
    if (bill == kOldBill) return "old bill untouched";
    if (bill.empty()) return "empty";
    if (bill == full_bill_) return "complete";
    return "part";
  }

  testing::ScopedTempDir dir_;
  std::string full_bill_;
  std::mt19937 random_{20240613};
};

std::string Screen(const pty::PtySession& session) {
  std::string rows;
  for (int row = 1; row <= session.rows(); ++row) {
    rows += '\n';
    rows += session.RowText(row);
  }
  return rows;
}

// The row below the last row that starts with `text`.
std::string RowAfter(const pty::PtySession& session, std::string_view text) {
  for (int row = session.rows() - 1; row >= 1; --row) {
    if (session.RowText(row).starts_with(text)) return session.RowText(row + 1);
  }
  return {};
}

void PrintTally(const char* what, const std::map<std::string, int>& tally) {
  std::cout << what << ":";
  for (const auto& [outcome, count] : tally) std::cout << " " << outcome << " " << count << ";";
  std::cout << std::endl;
}

class StopSignalTest : public LongRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignalTest, AtRandomMomentsEndsWithItsStatusRestoresTheTerminalKeepsWholeRecords) {
  const int signal = GetParam();
  WriteLog(Calls());
  const std::chrono::microseconds scan = FullRunInPty();
  ASSERT_FALSE(full_bill_.empty());
  std::uniform_int_distribution<long> moment(0, scan.count());
  std::map<std::string, int> tally;
  for (int run = 0; run < Runs(); ++run) {
    PutOldBill();
    const std::chrono::microseconds at(moment(random_));
    SCOPED_TRACE("run " + std::to_string(run) + ", signal after " + std::to_string(at.count()) + " us");
    pty::PtySession session({QUENTIX_BINARY, "NODE1.CNF"}, InPty());
    session.WaitFor([] { return false; }, std::chrono::duration_cast<std::chrono::milliseconds>(at));
    session.Signal(signal);
    ASSERT_TRUE(session.WaitForExit(60s));
    // Before the program has installed its handlers the signal's default action ends it, with
    // neither the terminal nor any file touched; after, the run ends by it all the same.
    EXPECT_EQ(session.term_signal(), signal) << "exit code " << session.exit_code();
    EXPECT_TRUE(pty::TerminalHandedBack(session));
    const std::string bill = Bill();
    EXPECT_TRUE(bill == kOldBill || IsWholeRecordPrefix(bill, full_bill_))
        << bill.size() << " bytes, not whole records of the full run";
    ++tally[Outcome(bill)];
  }
  PrintTally(signal == SIGINT ? "SIGINT" : "SIGTERM", tally);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& param_info) { return param_info.param == SIGINT ? "Int" : "Term"; });

// A stop signal while the completion window waits for its key also ends the run by the signal;
// the bill file is complete by then.
TEST_F(LongRunTest, StopSignalDuringTheKeyWaitEndsWithItsStatus) {
  WriteLog(50);
  pty::PtySession session({QUENTIX_BINARY, "NODE1.CNF"}, InPty());
  ASSERT_TRUE(session.WaitForText("Operation completed", 60s));
  session.Signal(SIGINT);
  ASSERT_TRUE(session.WaitForExit(30s));
  EXPECT_EQ(session.term_signal(), SIGINT);
  EXPECT_TRUE(pty::TerminalHandedBack(session));
  EXPECT_EQ(RecordEnds(Bill()).size(), 50u);
}

// After a stop the shell's prompt starts on a line of its own below the picture: on the line
// after it in a taller terminal, and on a new last line, the picture scrolled up by one, in a
// terminal the picture fills.
TEST_F(LongRunTest, AfterAStopThePromptStartsBelowThePicture) {
  WriteLog(50);
  for (const int rows : {30, 25}) {
    SCOPED_TRACE(rows);
    pty::PtyOptions options = InPty();
    options.rows = rows;
    pty::PtySession session({QUENTIX_BINARY, "NODE1.CNF"}, options);
    ASSERT_TRUE(session.WaitForText("Operation completed", 60s));
    const std::string second_row = session.RowText(2);
    session.Signal(SIGINT);
    ASSERT_TRUE(session.WaitForExit(30s));
    EXPECT_EQ(session.term_signal(), SIGINT);
    const pty::PtyCursor cursor = session.cursor();
    EXPECT_EQ(cursor.col, 1);
    if (rows > 25) {
      EXPECT_EQ(cursor.row, 26);
    } else {
      EXPECT_EQ(cursor.row, 25);
      EXPECT_EQ(session.RowText(1), second_row) << "the picture was not scrolled up by one line";
      EXPECT_EQ(session.RowText(25).find_first_not_of(' '), std::string::npos) << session.RowText(25);
    }
  }
}

// Mid-run, with the screen up and echo off: the stops end the run with whole records, then the
// process by the signal; every other signal that ends a process (a fault too) cuts the bill back
// to its whole records and hands the terminal back, the cursor below the picture, first, then
// ends it by itself (with a core dump where its default action makes one). The bill is mid-way between two write-outs, so
// a bill left as the last write-out made it would end in a torn record.
// Held mid-run: the log comes through a FIFO that is fed half of it and kept open, so every
// signal finds the run under way however fast it scans.
TEST_F(LongRunTest, SignalsMidRunHandTheTerminalBack) {
  struct Case {
    int signal;
    bool stops;       // ends the run with its files closed, else ends the process in the handler
    bool dumps_core;  // its default action makes a core dump
  };
  const Case kCases[] = {{SIGINT, true, false},   {SIGTERM, true, false}, {SIGQUIT, false, true},
                         {SIGUSR1, false, false}, {SIGALRM, false, false}, {SIGSEGV, false, true},
                         {SIGBUS, false, true},   {SIGABRT, false, true}};
  const std::string log = MakeCallerLog(Calls());
  const std::string_view first_half = std::string_view(log).substr(0, log.size() / 2);
  WriteBytes(dir_.path() / "CALLER1", log);
  FullRunRedirected();
  // A core dump is made where the system writes it as a file; the sanitizers turn it off.
  std::ifstream pattern_file("/proc/sys/kernel/core_pattern");
  std::string pattern;
  std::getline(pattern_file, pattern);
  const bool cores_checkable = !QUENTIX_SANITIZED && !pattern.starts_with("|");
  for (const Case& c : kCases) {
    SCOPED_TRACE(strsignal(c.signal));
    // The sanitizers take the faults for their own reports and end the process themselves.
    if (QUENTIX_SANITIZED && (c.signal == SIGSEGV || c.signal == SIGBUS)) continue;
    PutOldBill();
    std::filesystem::remove(dir_.path() / "CALLER1");
    HeldFifo fifo(dir_.path() / "CALLER1");
    pty::PtyOptions options = InPty();
    options.core_dumps = true;
    pty::PtySession session({QUENTIX_BINARY, "NODE1.CNF"}, options);
    // Fed only as far as the FIFO has room, the screen read between feeds: neither side waits
    // on the other.
    constexpr std::size_t kFeed = 16 * 1024;
    for (std::size_t fed = 0; fed < first_half.size();) {
      if (fifo.Capacity() - fifo.Unread() < kFeed) {
        session.WaitFor([] { return false; }, 1ms);
        continue;
      }
      const std::string_view part = first_half.substr(fed, kFeed);
      ASSERT_TRUE(fifo.Write(part));
      fed += part.size();
    }
    ASSERT_TRUE(WaitUntilUnderWay(session)) << "the run never got going";
    EXPECT_FALSE(session.mode().echo) << "keys typed during the run are not echoed";
    session.Signal(c.signal);
    ASSERT_TRUE(session.WaitForExit(60s));
    // In the 25-row terminal the picture fills, below it is a new last line.
    EXPECT_TRUE(pty::TerminalHandedBack(session, 25, 1));
    EXPECT_EQ(session.term_signal(), c.signal) << "exit code " << session.exit_code();
    const std::string bill = Bill();
    EXPECT_TRUE(IsWholeRecordPrefix(bill, full_bill_)) << bill.size() << " bytes, not whole records";
    EXPECT_LT(bill.size(), full_bill_.size()) << "the run did not stop before the end";
    if (cores_checkable) {
      EXPECT_EQ(session.core_dumped(), c.dumps_core);
    }
  }
}

// Blocked writing its texts to a full pipe, the run ends on a stop at once, with whole records.
TEST_F(LongRunTest, StopWhileStandardOutputIsAFullPipeEndsWithinMoments) {
  WriteLog(Calls());
  FullRunRedirected();
  PutOldBill();
  HeldFifo output(dir_.path() / "output");
  ProgramOptions options = QuentixRun(dir_.path());
  options.stdout_path = dir_.path() / "output";
  Program program(options);
  // Full: no more goes in (a pipe fills page by page, so it may hold somewhat less than its size).
  const auto deadline = Clock::now() + 60s;
  for (std::size_t seen = 0;;) {
    ASSERT_LT(Clock::now(), deadline) << "the pipe never filled: " << output.Unread() << " bytes";
    ASSERT_FALSE(program.Wait(0ms).has_value()) << "the run ended before the pipe was full";
    Pause(50ms);
    const std::size_t now = output.Unread();
    if (now == seen && now > output.Capacity() / 2) break;
    seen = now;
  }
  const std::string before = Bill();
  program.Signal(SIGTERM);
  const std::optional<ExitStatus> status = program.Wait(2s);
  ASSERT_TRUE(status.has_value()) << "still blocked 2 s after the signal";
  EXPECT_EQ(status->signal, SIGTERM);
  const std::string bill = Bill();
  EXPECT_TRUE(bill == kOldBill || IsWholeRecordPrefix(bill, full_bill_)) << bill.size() << " bytes";
  EXPECT_GE(bill.size(), before.size());
  EXPECT_LT(bill.size(), full_bill_.size());
}

// A log piped in through PIPE: that stays open: the screen shows the last call read, and a stop
// ends the run at once with those calls in the bill.
TEST_F(LongRunTest, StopWhileAPipedLogWaitsForMoreEndsWithinMoments) {
  constexpr std::size_t kCalls = 3;
  WriteLog(kCalls);
  FullRunRedirected();
  WriteBytes(dir_.path() / "PIPE.CNF", Configuration("PIPE:", "BILL.DAT"));
  HeldFifo log(dir_.path() / "log");
  ASSERT_TRUE(log.Write(MakeCallerLog(kCalls)));
  pty::PtyOptions options = InPty();
  options.stdin_path = (dir_.path() / "log").string();
  pty::PtySession session({QUENTIX_BINARY, "PIPE.CNF"}, options);
  // The third call's name, in the name box, before any more input comes.
  const auto third_call_shown = [&] {
    return session.RowText(7).find("RENATA DUBOWSKI") != std::string::npos;
  };
  ASSERT_TRUE(session.WaitFor(third_call_shown, 30s)) << session.RowText(7);
  session.Pump(100ms);
  ASSERT_FALSE(session.exited());
  session.Signal(SIGINT);
  const auto signalled = Clock::now();
  ASSERT_TRUE(session.WaitForExit(30s));
  EXPECT_LT(Clock::now() - signalled, 2s);
  EXPECT_EQ(session.term_signal(), SIGINT);
  EXPECT_TRUE(pty::TerminalHandedBack(session));
  EXPECT_EQ(Bill(), full_bill_);
}

// Ctrl-C at the keyboard while a shell loop runs the program file after file: the signal goes
// to the shell and the program alike, and the shell, seeing its child killed by SIGINT, ends
// the loop there (a child that merely exits 130 would have the next file run).
TEST_F(LongRunTest, CtrlCStopsAShellLoopOfRuns) {
  HeldFifo log(dir_.path() / "CALLER1");  // the first run waits on its log
  pty::PtyOptions options = InPty();
  const std::string loop = std::string("for f in 1 2 3; do '") + QUENTIX_BINARY +
                           "' NODE1.CNF; echo \"$?\" >> statuses; done";
  pty::PtySession session({"/bin/bash", "-c", loop}, options);
  ASSERT_TRUE(WaitUntilStarted(session));
  session.SendKeys("\x03");
  ASSERT_TRUE(session.WaitForExit(10s)) << "the loop went on to the next run";
  EXPECT_EQ(session.term_signal(), SIGINT) << "exit code " << session.exit_code();
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "statuses")) << ReadBytes(dir_.path() / "statuses");
  EXPECT_TRUE(pty::TerminalHandedBack(session));
}

// Standard output is a pipe whose write end the test shares with the program, as a shell
// shares the terminal: a burst of stops while the program is blocked, and after, as it ends,
// never leaves that description non-blocking.
TEST_F(LongRunTest, ABurstOfStopsNeverChangesTheFlagsOfStandardOutput) {
  int out[2] = {-1, -1};
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  constexpr int kRuns = 10;
  int nonblocking_seen = 0;
  for (int run = 0; run < kRuns; ++run) {
    std::filesystem::remove(dir_.path() / "CALLER1");
    HeldFifo log(dir_.path() / "CALLER1");
    ProgramOptions options = QuentixRun(dir_.path());
    options.stdout_fd = out[1];
    Program program(options);
    Pause(50ms);
    for (int i = 0; !program.Wait(0ms); ++i) {
      if ((fcntl(out[1], F_GETFL) & O_NONBLOCK) != 0) ++nonblocking_seen;
      if (i < 2000) program.Signal(SIGINT);
      Pause(20us);
    }
    if ((fcntl(out[1], F_GETFL) & O_NONBLOCK) != 0) ++nonblocking_seen;
    EXPECT_EQ(program.Wait(0ms)->signal, SIGINT);
    // Drained, so the next run finds room.
    fcntl(out[0], F_SETFL, O_NONBLOCK);
    char drain[4096];
    while (read(out[0], drain, sizeof drain) > 0) {
    }
    fcntl(out[0], F_SETFL, 0);
  }
  EXPECT_EQ(nonblocking_seen, 0) << "standard output's description seen non-blocking";
  close(out[0]);
  close(out[1]);
}

// Job control in an interactive shell, as a user has it: Ctrl-Z hands the terminal back with
// the shell's "Stopped" line below the picture; in the background (bg) the run reads on, writes
// its bill and draws nothing, and at its key wait it stops as a reader of the terminal does;
// after fg the completion window is drawn and a key ends the run with 0. The terminal's mode is
// never changed from the background, so the shell never reports a stop for output.
TEST_F(LongRunTest, CtrlZBgAndFgInAnInteractiveShell) {
  const std::string log = MakeCallerLog(2000);
  const std::size_t half = log.size() / 2;
  auto fifo = std::make_unique<HeldFifo>(dir_.path() / "CALLER1");
  ASSERT_TRUE(fifo->Write(std::string_view(log).substr(0, std::min<std::size_t>(half, fifo->Capacity()))));
  pty::PtyOptions options = InPty();
  options.env = {"PS1=$ ", "HISTFILE=/dev/null"};
  // Without line editing the shell reads its lines in the terminal's own mode, echo on.
  pty::PtySession shell({"/bin/bash", "--norc", "--noprofile", "--noediting", "-i"}, options);
  ASSERT_TRUE(shell.WaitForText("$ ", 30s));
  shell.SendKeys(std::string(QUENTIX_BINARY) + " NODE1.CNF\r");
  ASSERT_TRUE(shell.WaitFor([&] { return shell.ScreenContains("Callers name") && !shell.cursor().visible; }, 30s));
  // The picture once it stands still: the windows have grown and the run waits for the rest of
  // the log.
  std::vector<std::string> picture;
  for (int look = 0; look < 100; ++look) {
    shell.WaitFor([] { return false; }, 300ms);
    std::vector<std::string> now;
    for (int row = 1; row <= 25; ++row) now.push_back(shell.RowText(row));
    if (now == picture) break;
    picture = std::move(now);
  }

  shell.SendKeys("\x1a");
  ASSERT_TRUE(shell.WaitForText("Stopped", 30s));
  ASSERT_TRUE(shell.WaitFor([&] { return shell.RowText(shell.cursor().row).starts_with("$ "); }, 30s));
  // The picture scrolled up whole; the shell's lines stand below its last row.
  int stopped_row = 0;
  for (int row = 1; row <= 25; ++row) {
    if (shell.RowText(row).find("Stopped") != std::string::npos) stopped_row = row;
  }
  int last_row = 0;  // where the picture's last row stands now
  for (int row = stopped_row - 1; row >= 1 && last_row == 0; --row) {
    if (shell.RowText(row) == picture.back()) last_row = row;
  }
  ASSERT_GT(last_row, 0) << "the picture's last row is gone";
  for (int row = 1; row <= last_row; ++row) {
    EXPECT_EQ(shell.RowText(row), picture[static_cast<std::size_t>(24 - (last_row - row))])
        << "row " << row << ": the picture is not whole above the shell's lines";
  }
  EXPECT_TRUE(shell.mode().echo);

  shell.SendKeys("bg\r");
  shell.Pump(300ms);
  // The rest of the log, and its end: the run completes in the background.
  for (std::size_t fed = std::min<std::size_t>(half, fifo->Capacity()); fed < log.size();) {
    if (fifo->Capacity() - fifo->Unread() < 4096) {
      shell.Pump(1ms);
      continue;
    }
    const std::string_view part = std::string_view(log).substr(fed, 4096);
    ASSERT_TRUE(fifo->Write(part));
    fed += part.size();
  }
  ASSERT_TRUE(shell.WaitFor([&] { return fifo->Unread() == 0; }, 30s));
  fifo.reset();
  ASSERT_TRUE(shell.WaitFor([&] { return RecordEnds(Bill()).size() == 2000; }, 30s)) << "the bill written in the background";
  shell.Pump(300ms);
  EXPECT_FALSE(shell.ScreenContains("Operation completed")) << "drawn from the background";
  // At its key wait it stops, as a reader of the terminal in the background is stopped. The
  // bill's close (a sync, slow on a busy disk) comes first, so the shell is asked until then.
  const auto job_stopped = [&] {
    for (int ask = 0; ask < 60; ++ask) {
      const std::size_t asked = shell.output().size();
      shell.SendKeys("jobs\r");
      // The command's echo, the job's line, then the next prompt.
      shell.WaitFor([&] { return shell.output().find("$ ", asked) != std::string::npos; }, 10s);
      if (RowAfter(shell, "$ jobs").find("Stopped") != std::string::npos) return true;
      shell.WaitFor([] { return false; }, 500ms);
    }
    return false;
  };
  ASSERT_TRUE(job_stopped()) << "not stopped at the key wait: " << Screen(shell);
  EXPECT_EQ(RowAfter(shell, "$ jobs").find("tty output"), std::string::npos) << Screen(shell);

  shell.SendKeys("fg\r");
  ASSERT_TRUE(shell.WaitForText("Operation completed", 30s)) << "the completion window after fg";
  // Enter: the key stays typed ahead for the shell, an empty line that leaves $? as it is.
  ASSERT_TRUE(shell.PressKeyInKeyWait("\r", 30s));
  shell.SendKeys("echo status=$?\r");
  ASSERT_TRUE(shell.WaitForText("status=0", 30s)) << Screen(shell);
  EXPECT_EQ(shell.output().find("tty output"), std::string::npos) << "a stop for output from the background";
  EXPECT_TRUE(shell.mode().echo);
  shell.SendKeys("exit\r");
  EXPECT_TRUE(shell.WaitForExit(30s));
}

TEST_F(LongRunTest, KillAtRandomMomentsLeavesTheOldBillOrWholeBlocksOfTheFullRun) {
  WriteLog(Calls());
  ProgramOptions options = QuentixRun(dir_.path());
  options.stdout_path.clear();
  const auto start = Clock::now();
  ASSERT_EQ(RunToEnd(options).shell(), 0);
  const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  full_bill_ = Bill();
  std::uniform_int_distribution<long> moment(0, whole.count());
  std::map<std::string, int> tally;
  for (int run = 0; run < Runs(); ++run) {
    PutOldBill();
    const std::chrono::microseconds at(moment(random_));
    SCOPED_TRACE("run " + std::to_string(run) + ", SIGKILL after " + std::to_string(at.count()) + " us");
    Program program(options);
    Pause(at);
    program.Signal(SIGKILL);
    ASSERT_TRUE(program.Wait(60s).has_value());
    const std::string bill = Bill();
    const bool blocks = bill.size() % 512 == 0 && full_bill_.starts_with(bill);
    EXPECT_TRUE(bill == kOldBill || blocks || bill == full_bill_)
        << bill.size() << " bytes: neither the old bill nor whole blocks of the full run";
    ++tally[Outcome(bill)];
  }
  PrintTally("SIGKILL", tally);
}

}  // namespace
}  // namespace quentix::faults
