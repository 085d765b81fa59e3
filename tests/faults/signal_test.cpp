// Signals at random moments of a long run. SIGINT and SIGTERM in a pseudo-terminal: the run
// ends with 128 + the signal, hands the terminal back, and leaves a bill file of whole records
// of the full run. SIGKILL: the bill file is the old one untouched or the full run's cut at a
// multiple of 512 bytes. The moments are drawn from a fixed seed, printed with each result.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include "tests/faults/caller_log.h"
#include "tests/faults/program.h"
#include "tests/pty/pty_session.h"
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
    if (session.term_signal() == signal) {
      // Before the program has installed its handlers the signal's default action ends it;
      // by then it has touched neither the terminal nor any file.
      EXPECT_EQ(Bill(), kOldBill);
      ++tally["ended by the signal before the handlers"];
      continue;
    }
    EXPECT_EQ(session.exit_code(), 128 + signal);
    const pty::PtyCursor cursor = session.cursor();
    EXPECT_TRUE(cursor.visible);
    const pty::PtyCell pen = session.pen();
    EXPECT_EQ(pen.fg, -1);
    EXPECT_EQ(pen.bg, -1);
    EXPECT_FALSE(pen.blink);
    EXPECT_TRUE(session.mode().canonical);
    EXPECT_TRUE(session.mode().echo);
    const std::string bill = Bill();
    EXPECT_TRUE(bill == kOldBill || IsWholeRecordPrefix(bill, full_bill_))
        << bill.size() << " bytes, not whole records of the full run";
    ++tally[Outcome(bill)];
  }
  PrintTally(signal == SIGINT ? "SIGINT" : "SIGTERM", tally);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& param_info) { return param_info.param == SIGINT ? "Int" : "Term"; });

// A stop signal while the completion window waits for its key also ends the run with its
// status; the bill file is complete by then.
TEST_F(LongRunTest, StopSignalDuringTheKeyWaitEndsWithItsStatus) {
  WriteLog(50);
  pty::PtySession session({QUENTIX_BINARY, "NODE1.CNF"}, InPty());
  ASSERT_TRUE(session.WaitForText("Operation completed", 60s));
  session.Signal(SIGINT);
  ASSERT_TRUE(session.WaitForExit(30s));
  EXPECT_EQ(session.exit_code(), 128 + SIGINT);
  EXPECT_TRUE(session.cursor().visible);
  EXPECT_EQ(RecordEnds(Bill()).size(), 50u);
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
