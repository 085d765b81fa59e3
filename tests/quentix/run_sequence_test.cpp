/*
 * Runs the whole sequence against real files in a temporary directory, with recording screens in
 * place of drawn ones and a function in place of the stop signal. Each test writes a configuration
 * and usually a caller log, makes the run through Run or RunFrom, and then looks at the exit
 * status, the recorded screen steps, the bill file's bytes and the report lines. Failures and stop
 * requests are injected through the screens' hooks, or by naming /dev/full as the bill file. The
 * order of the recorded steps matters: it shows whether a failure was met by the failure screen,
 * by the plain report or by both.
 */
#include "quentix/run_sequence.h"

#include <gtest/gtest.h>

#include <new>
#include <memory>
#include <string>
#include <vector>

#include "files/buffer_sizes.h"
#include "files/channel_table.h"
#include "files/failure.h"
#include "files/stop_request.h"
#include "tests/quentix/bill_bytes.h"
#include "tests/quentix/recording_screens.h"
#include "tests/support/host_file_system.h"
#include "tests/support/scoped_current_directory.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix {
namespace {

using testing::ExpectedCall;
using testing::RecordBytes;

// The four lines are the caller log, the bill file, the node name and the phone number, in that
// order, each ended by CR LF. Record repeats the phone number, so the two must change together.
constexpr std::string_view kConfiguration = "CALLER1\r\nBILL.DAT\r\nNode 1\r\n555-0100\r\n";

// One completed call of the given caller and minutes.
std::string Call(std::string_view name, int minutes) {
  // A call takes three lines: log-on, minutes and log-off. The line numbers expected in the
  // reports below rest on that count.
  return "11-02-93 (19:41) (1) " + std::string(name) + " (2400) (G) ELK RUN, WV\r\n" +
         "      Minutes Used: " + std::to_string(minutes) + "\r\n" +
         "11-02-93 (20:07) (1) " + std::string(name) + " Off Normally\r\n";
}

std::string Record(std::string_view name, int minutes) {
  // The dates and times are those Call writes into the log, so Record(name, minutes) is the bill
  // entry for Call(name, minutes).
  return RecordBytes({"11-02-93", "19:41", name, minutes, "11-02-93", "20:07"}, "555-0100");
}

class RunSequenceTest : public ::testing::Test {
 protected:
  RunSequenceTest() : in_dir_(dir_.path()), channels_(*file_system_) {}

  // Takes the command tail already in upper case and returns the bare status. CFG.CNF still finds
  // the host file cfg.cnf, because DOS names are matched without regard to case.
  int Run(const Text& tail = "CFG.CNF") {
    // The lambda looks up stop_signal_ at each call, so a test may replace the function at any
    // time before the run.
    return RunSequence(tail, channels_, screens_, [this] { return stop_signal_(); });
  }

  // The run as the program makes it, from its arguments, with the report for standard error.
  RunOutcome RunFrom(std::vector<const char*> arguments = {"cfg.cnf"}) {
    return RunSequence(arguments, *file_system_, channels_, screens_, [this] { return stop_signal_(); });
  }

  // The order of these members matters, since they are built from top to bottom. The current
  // directory needs the temporary one, and channels_ holds on to the file system and so must come
  // after it; going down in reverse, the channels end before the file system does.
  quentix::testing::ScopedTempDir dir_;
  testing::ScopedCurrentDirectory in_dir_;
  std::unique_ptr<files::FileSystem> file_system_ = testing::MakeHostFileSystem();
  files::ChannelTable channels_;
  testing::RecordingScreens screens_;
  // Zero means that no signal has come. Another value is the signal's number, and the run then
  // ends with 128 plus that number.
  std::function<int()> stop_signal_ = [] { return 0; };
};

TEST_F(RunSequenceTest, NormalRunShowsEachCallThenCompletesWithStatusZero) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  dir_.WriteFile("caller1", Call("ANN", 5) + Call("BEN", 6));
  EXPECT_EQ(Run(), 0);
  // The 1 given to ShowCompletion comes from the "(1)" in the log's lines and not from "Node 1" in
  // the configuration: a log without calls gives an empty text there.
  EXPECT_EQ(screens_.steps,
            (std::vector<std::string>{"PrepareScreen", "DrawProgressScreen", "ShowCall ANN",
                                      "ShowCall BEN", "ShowCompletion 1"}));
  EXPECT_EQ(dir_.ReadFile("BILL.DAT"), Record("ANN", 5) + Record("BEN", 6));
}

TEST_F(RunSequenceTest, FailureShowsTheFailureScreenAndExitsWithItsCode) {
  struct Case {
    std::string_view name;
    std::string_view tail;
    std::string_view configuration;
    int status;
  };
  // Each of these failures comes up before the progress screen is drawn. The last two name a file
  // the run reads as its bill file, and are refused with code 55 before that file can be emptied.
  constexpr Case kCases[] = {
      {"no argument", "", kConfiguration, 52},
      {"missing configuration file", "NONE.CNF", kConfiguration, 53},
      {"three-line configuration", "CFG.CNF", "CALLER1\r\nBILL.DAT\r\nNode 1\r\n", 62},
      {"empty log path", "CFG.CNF", "\r\nBILL.DAT\r\nNode 1\r\n555-0100\r\n", 52},
      {"missing caller log", "CFG.CNF", "NOLOG\r\nBILL.DAT\r\nNode 1\r\n555-0100\r\n", 53},
      {"bill file is the caller log", "CFG.CNF", "CALLER1\r\ncaller1\r\nNode 1\r\n555\r\n", 55},
      {"bill file is the configuration", "CFG.CNF", "CALLER1\r\nCFG.CNF\r\nNode 1\r\n555\r\n", 55},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    dir_.WriteFile("cfg.cnf", c.configuration);
    dir_.WriteFile("caller1", Call("ANN", 5));
    // The fixture lives through all the cases, so the steps of the case before must be dropped;
    // the files are written afresh for the same reason.
    screens_.steps.clear();
    EXPECT_EQ(Run(Text(c.tail)), c.status);
    EXPECT_EQ(screens_.steps, (std::vector<std::string>{"PrepareScreen", "ShowFailure"}));
    EXPECT_EQ(dir_.ReadFile("caller1"), Call("ANN", 5));
    // The bill file is not created when an earlier step fails, so a failed start leaves no empty
    // bill behind.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "BILL.DAT"));
  }
}

TEST_F(RunSequenceTest, FailureAfterFiveCallsLeavesExactlyFiveRecords) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  std::string log;
  std::string expected;
  for (int i = 1; i <= 5; ++i) {
    log += Call("CALLER " + std::to_string(i), i);
    expected += Record("CALLER " + std::to_string(i), i);
  }
  // The sixth call has its log-on and minutes lines but no line after them. The scan runs past the
  // end there with code 62, before the call is shown or billed, while the five finished records
  // still reach the disk.
  dir_.WriteFile("caller1", log + "11-02-93 (21:00) (1) LAST ONE (2400)\r\n      Minutes Used: 9\r\n");
  EXPECT_EQ(Run(), 62);
  EXPECT_EQ(screens_.steps.back(), "ShowFailure");
  EXPECT_EQ(screens_.calls.size(), 5u);
  EXPECT_EQ(dir_.ReadFile("BILL.DAT"), expected);
}

TEST_F(RunSequenceTest, CallWhoseShowingFailsIsNotWritten) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  dir_.WriteFile("caller1", Call("ANN", 5) + Call("BEN", 6) + Call("CAL", 7));
  // A call is shown first and written afterwards. A failure while BEN is on the screen therefore
  // leaves ANN's record alone in the bill, and CAL is not reached.
  screens_.on_show_call = [](const BillRecord& call) {
    if (call.caller_name == "BEN") RaiseFailure(FailureKind::kIllegalFunctionCall);
  };
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(dir_.ReadFile("BILL.DAT"), Record("ANN", 5));
}

// The log so far, then lines that pass neither test up to the end of its 64 KiB read.
std::string UpToReadEnd(std::string log) {
  while (log.size() % files::kReadSize != 0) {
    // A full padding line takes 66 bytes, 64 stars and CR LF, and is used only when at least 2
    // bytes stay free for the next line end. With 68 left it leaves 2, which a bare CR LF fills;
    // with 67 left, one line of 65 stars and CR LF fills it exactly. A single byte left at the
    // start has no room for CR LF and gets a lone CR.
    const std::size_t left = files::kReadSize - log.size() % files::kReadSize;
    log += left == 1 ? "\r" : std::string(left >= 66 + 2 ? 64 : left - 2, '*') + "\r\n";
  }
  return log;
}

TEST_F(RunSequenceTest, StopSignalEndsTheRunBetweenScanStepsWithTheFilesClosed) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  // The signal is looked at once per read of the log: each call begins a read of its own.
  dir_.WriteFile("caller1", UpToReadEnd(UpToReadEnd(Call("ANN", 5)) + Call("BEN", 6)) + Call("CAL", 7));
  // The signal appears once two calls have been recorded. CAL lies in the third read, so the run
  // sees the signal before reaching it.
  stop_signal_ = [this] { return screens_.calls.size() == 2 ? 15 : 0; };
  EXPECT_EQ(Run(), 128 + 15);
  // A stop is neither a completion nor a failure, so no closing screen is shown, yet both records
  // are in the bill.
  EXPECT_EQ(screens_.steps, (std::vector<std::string>{"PrepareScreen", "DrawProgressScreen",
                                                      "ShowCall ANN", "ShowCall BEN"}));
  EXPECT_EQ(dir_.ReadFile("BILL.DAT"), Record("ANN", 5) + Record("BEN", 6));
}

TEST_F(RunSequenceTest, StopSignalAfterTheLastStepSkipsTheCompletion) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  dir_.WriteFile("caller1", Call("ANN", 5));
  // Here the signal comes with the only call, when the scan has nothing more to find. The run must
  // still look at it before the completion window, which would otherwise wait for a key.
  stop_signal_ = [this] { return screens_.calls.empty() ? 0 : 2; };
  EXPECT_EQ(Run(), 128 + 2);
  EXPECT_EQ(screens_.steps.back(), "ShowCall ANN");
  EXPECT_EQ(dir_.ReadFile("BILL.DAT"), Record("ANN", 5));
}

TEST_F(RunSequenceTest, StopSignalDuringTheKeyWaitEndsWithItsStatus) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  dir_.WriteFile("caller1", Call("ANN", 5));
  // The signal arrives while the completion window waits for its key.
  stop_signal_ = [this] { return screens_.steps.back().starts_with("ShowCompletion") ? 1 : 0; };
  // The bill is already complete, but the signal still decides the status: 129 and not 0.
  EXPECT_EQ(Run(), 128 + 1);
  EXPECT_EQ(screens_.steps.back(), "ShowCompletion 1");
  EXPECT_EQ(dir_.ReadFile("BILL.DAT"), Record("ANN", 5));
}

TEST_F(RunSequenceTest, FailedCloseOnTheFailurePathGivesAPlainReport) {
  // Writes to the Linux device /dev/full fail for lack of space. One record fits in the buffer, so
  // the failure stays hidden until the file is closed.
  dir_.WriteFile("cfg.cnf", "CALLER1\r\n/dev/full\r\nNode 1\r\n555-0100\r\n");
  // The stray minutes line at the end of the log raises the first failure, code 62. Closing the
  // files then fails as well, and its code 61 becomes the status.
  dir_.WriteFile("caller1", Call("ANN", 5) + "      Minutes Used: 9\r\n");
  EXPECT_EQ(Run(), 61);
  EXPECT_EQ(screens_.steps.back(), "ShowPlainReport 61 Disk full closing the files");
  EXPECT_EQ(screens_.steps[screens_.steps.size() - 2], "ShowFailure");
}

TEST_F(RunSequenceTest, FailedCloseAfterTheScanIsTrapped) {
  dir_.WriteFile("cfg.cnf", "CALLER1\r\n/dev/full\r\nNode 1\r\n555-0100\r\n");
  // The log is sound this time, so the close is the first failure. It happens while the trap is
  // armed and gets the ordinary failure screen, not the plain report.
  dir_.WriteFile("caller1", Call("ANN", 5));
  EXPECT_EQ(Run(), 61);
  EXPECT_EQ(screens_.steps.back(), "ShowFailure");
}

TEST_F(RunSequenceTest, FailureBeforeTheTrapIsArmedGetsAPlainReport) {
  // No files are written for this test because the run fails at its very first step, before it
  // opens anything.
  screens_.on_prepare_screen = [] { RaiseFailure(FailureKind::kIllegalFunctionCall); };
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(screens_.steps, (std::vector<std::string>{
                                "PrepareScreen",
                                "ShowPlainReport 5 Illegal function call clearing the screen"}));
}

TEST_F(RunSequenceTest, LogWithoutCallsLeavesAnEmptyBillFile) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  // Byte 0x1A is the DOS end-of-file mark. At the front of the log it hides the call behind it, so
  // the scan finds nothing.
  dir_.WriteFile("caller1", std::string("\x1A").append(Call("ANN", 5)));
  dir_.WriteFile("bill.dat", "OLD CONTENTS\r\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(screens_.steps.back(), "ShowCompletion ");
  // Opening the bill file for output empties the existing bill.dat, even though the configuration
  // spells its name in capitals.
  EXPECT_EQ(dir_.ReadFile("bill.dat"), "");
}

// The report's first line begins with what the run did and the path as typed, and ends with
// the failure's message and code (the host's reason may follow).
void ExpectFailureLine(const std::string& line, std::string_view begins, std::string_view failure) {
  EXPECT_TRUE(line.starts_with(begins)) << line;
  EXPECT_NE(line.find(failure), std::string::npos) << line;
}

TEST_F(RunSequenceTest, ReportNamesTheStepTheFileAsTypedAndTheFailure) {
  struct Case {
    std::string_view name;
    std::string_view configuration;
    std::string log;
    int status;
    std::string_view begins;
    std::string_view failure;
    std::string_view hint;  // a part of the second line; empty when there is none
  };
  const std::string one_call = Call("ANN", 5);
  const Case kCases[] = {
      {"short configuration", "CALLER1\r\nBILL.DAT\r\nNode 1\r\n", one_call, 62,
       "quentix: reading line 4 of the configuration file \"cfg.cnf\"", ": Input past end of file (62)",
       "; this one has 3"},
      {"configuration with LF line ends", "CALLER1\nBILL.DAT\nNode 1\n555-0100\n", one_call, 62,
       "quentix: reading line 2 of the configuration file \"cfg.cnf\"", ": Input past end of file (62)",
       "printf '%s\\r\\n' CALLER1 BILL.DAT 'Node 1' 555-0100 > "},
      {"missing caller log", "nolog\r\nBILL.DAT\r\nNode 1\r\n555\r\n", one_call, 53,
       "quentix: opening the caller log \"nolog\"", ": File not found (53)", ""},
      {"bill file is the caller log", "CALLER1\r\ncaller1\r\nNode 1\r\n555\r\n", one_call, 55,
       "quentix: opening the bill file \"caller1\"", ": File already open (55)",
       "the bill file would overwrite a file this run reads"},
      // Three lines for the call, the fourth a "Minutes Used:" line with nothing after it.
      {"log ends after a Minutes Used: line", kConfiguration, one_call + "      Minutes Used: 9\r\n", 62,
       "quentix: reading line 5 of the caller log \"CALLER1\"", ": Input past end of file (62)", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    dir_.WriteFile("cfg.cnf", c.configuration);
    dir_.WriteFile("caller1", c.log);
    const RunOutcome outcome = RunFrom();
    EXPECT_EQ(outcome.status, c.status);
    // The number of lines is asserted before the hint is read, because the second line exists only
    // in the cases that expect one.
    ASSERT_EQ(outcome.report.size(), c.hint.empty() ? 1u : 2u) << outcome.report[0];
    ExpectFailureLine(outcome.report[0], c.begins, c.failure);
    if (!c.hint.empty()) {
      EXPECT_TRUE(outcome.report[1].starts_with("quentix: hint: ")) << outcome.report[1];
      EXPECT_NE(outcome.report[1].find(c.hint), std::string::npos) << outcome.report[1];
    }
  }
}

TEST_F(RunSequenceTest, ReportShowsTheCommandLineAsTypedNotUpperCased) {
  // The blank argument adds nothing to the name, and the other two are joined into "none.cnf x",
  // which is looked for as a single file.
  const RunOutcome outcome = RunFrom({"  ", "none.cnf", "x"});
  EXPECT_EQ(outcome.status, 53);
  ASSERT_EQ(outcome.report.size(), 2u);
  ExpectFailureLine(outcome.report[0], "quentix: opening the configuration file \"none.cnf x\"", ": File not found (53)");
  // The hint counts the words given, not the blank one.
  EXPECT_NE(outcome.report[1].find("the 2 arguments were joined with blanks into one name"), std::string::npos)
      << outcome.report[1];
}

TEST_F(RunSequenceTest, FailureWhileACallIsShownOrWrittenNamesThatStep) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  std::string log;
  // The names count from 0, so "CALLER 2" is the third call, and the report says "call 3".
  for (int i = 0; i < 20; ++i) log += Call("CALLER " + std::to_string(i), i);
  dir_.WriteFile("caller1", log);
  screens_.on_show_call = [](const BillRecord& call) {
    if (call.caller_name == "CALLER 2") RaiseFailure(FailureKind::kIllegalFunctionCall);
  };
  EXPECT_EQ(RunFrom().report,
            (std::vector<std::string>{"quentix: showing call 3 on the screen: Illegal function call (5)"}));

  // Twenty records pass the 512-byte buffer: the write-out on the full device fails mid-scan.
  screens_.on_show_call = nullptr;
  // The recorder keeps the calls of the first run. They have to go, or the count at the end would
  // cover both runs.
  screens_.calls.clear();
  dir_.WriteFile("cfg.cnf", "CALLER1\r\n/dev/full\r\nNode 1\r\n555-0100\r\n");
  const RunOutcome outcome = RunFrom();
  EXPECT_EQ(outcome.status, 61);
  ASSERT_EQ(outcome.report.size(), 1u);
  ExpectFailureLine(outcome.report[0], "quentix: writing the bill file \"/dev/full\" (/dev/full)", ": Disk full (61)");
  // Fewer than twenty calls shown proves that the write failed during the scan and not at the
  // final close.
  EXPECT_LT(screens_.calls.size(), 20u);
}

// The scan takes a block's lines at a time: a failure blocks into the log still names its line,
// the "Minutes Used:" line whose number overflows, or the log-off line missing after one.
TEST_F(RunSequenceTest, AFailureBlocksIntoTheLogNamesItsLine) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  std::string calls;
  // The calls fill two whole reads and at least 1000 bytes more, which puts the tail of each case
  // in a later read than the first. The remainder by 90 keeps the minutes small enough not to
  // overflow by themselves.
  for (int i = 0; calls.size() < 2 * files::kReadSize + 1000; ++i) calls += Call("CALLER " + std::to_string(i), i % 90);
  // Each log line holds one CR, so this is the number of lines in front of the tail.
  const auto lines = static_cast<std::size_t>(std::count(calls.begin(), calls.end(), '\r'));
  struct Case {
    std::string tail;
    std::size_t line;
    std::string_view failure;
  };
  // In the first case the bad number is on the tail's first line, lines + 1; the call after it
  // makes sure that a line follows, so the overflow is what fails and not the end of the file. In
  // the second, the minutes line is lines + 1 and the absent log-off line is lines + 2.
  const Case kCases[] = {
      {"      Minutes Used: 9E9\r\n" + Call("LAST", 1), lines + 1, ": Overflow (6)"},
      {"      Minutes Used: 9\r\n", lines + 2, ": Input past end of file (62)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.failure);
    dir_.WriteFile("caller1", calls + c.tail);
    const RunOutcome outcome = RunFrom();
    ASSERT_EQ(outcome.report.size(), 1u);
    ExpectFailureLine(outcome.report[0],
                      "quentix: reading line " + std::to_string(c.line) + " of the caller log \"CALLER1\"", c.failure);
  }
}

TEST_F(RunSequenceTest, OutOfMemoryAnywhereIsOutOfStringSpaceThroughTheTrap) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  dir_.WriteFile("caller1", Call("ANN", 5) + Call("BEN", 6) + Call("CAL", 7));
  // The hook throws the plain C++ exception and not a Failure, so the run itself has to turn it
  // into code 14.
  screens_.on_show_call = [](const BillRecord& call) {
    if (call.caller_name == "BEN") throw std::bad_alloc();
  };
  const RunOutcome outcome = RunFrom();
  EXPECT_EQ(outcome.status, 14);
  EXPECT_EQ(screens_.steps.back(), "ShowFailure");
  // The record already in the bill file's buffer is written out at the end.
  EXPECT_EQ(dir_.ReadFile("BILL.DAT"), Record("ANN", 5));
  EXPECT_EQ(outcome.report,
            (std::vector<std::string>{"quentix: showing call 2 on the screen: Out of string space (14)"}));
}

TEST_F(RunSequenceTest, OutOfMemoryOnTheFailureScreenGetsThePlainReportAndClosesTheFiles) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  dir_.WriteFile("caller1", Call("ANN", 5) + "      Minutes Used: 9\r\n");
  // The scan has already failed with code 62 when the failure screen runs out of memory. The later
  // code 14 becomes the status, while the report keeps both failures in the order they happened.
  screens_.on_show_failure = [] { throw std::bad_alloc(); };
  const RunOutcome outcome = RunFrom();
  EXPECT_EQ(outcome.status, 14);
  EXPECT_EQ(screens_.steps.back(), "ShowPlainReport 14 Out of string space showing the failure screen");
  EXPECT_EQ(dir_.ReadFile("BILL.DAT"), Record("ANN", 5));
  ASSERT_EQ(outcome.report.size(), 2u);
  ExpectFailureLine(outcome.report[0], "quentix: reading line 5 of the caller log \"CALLER1\"",
                    ": Input past end of file (62)");
  EXPECT_EQ(outcome.report[1], "quentix: showing the failure screen: Out of string space (14)");
}

TEST_F(RunSequenceTest, SecondFailureReportsBothTheFirstFirst) {
  dir_.WriteFile("cfg.cnf", "CALLER1\r\n/dev/full\r\nNode 1\r\n555-0100\r\n");
  dir_.WriteFile("caller1", Call("ANN", 5) + "      Minutes Used: 9\r\n");
  const RunOutcome outcome = RunFrom();
  // The status belongs to the second failure, 61, although the report puts the first one, 62, on
  // top.
  EXPECT_EQ(outcome.status, 61);
  ASSERT_EQ(outcome.report.size(), 2u);
  ExpectFailureLine(outcome.report[0], "quentix: reading line 5 of the caller log \"CALLER1\"",
                    ": Input past end of file (62)");
  ExpectFailureLine(outcome.report[1], "quentix: closing the bill file \"/dev/full\" (/dev/full)", ": Disk full (61)");
}

TEST_F(RunSequenceTest, CompletedRunSaysNothingUnlessTheLogLooksWrong) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  dir_.WriteFile("caller1", Call("ANN", 5));
  EXPECT_EQ(RunFrom().report, std::vector<std::string>{});

  // The same log with its CR LF turned into LF: one long line, no call.
  std::string lf_only = Call("ANN", 5);
  // Taking out the three CRs leaves three line feeds, the number the first warning gives. Warnings
  // are not failures, so the status stays 0.
  std::erase(lf_only, '\r');
  dir_.WriteFile("caller1", lf_only);
  const RunOutcome outcome = RunFrom();
  EXPECT_EQ(outcome.status, 0);
  ASSERT_EQ(outcome.report.size(), 2u);
  EXPECT_TRUE(outcome.report[0].starts_with("quentix: warning: the caller log \"CALLER1\"")) << outcome.report[0];
  EXPECT_NE(outcome.report[0].find("held 3 line feeds that ended no line"), std::string::npos) << outcome.report[0];
  EXPECT_TRUE(outcome.report[1].starts_with("quentix: warning: no completed call in the caller log \"CALLER1\""))
      << outcome.report[1];
}

TEST_F(RunSequenceTest, StoppedRunSaysNothing) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  // This log has no calls, which would bring a warning after a completed run. The stop signal
  // suppresses it.
  dir_.WriteFile("caller1", "\x1A");
  stop_signal_ = [] { return 15; };
  const RunOutcome outcome = RunFrom();
  EXPECT_EQ(outcome.status, 128 + 15);
  EXPECT_TRUE(outcome.report.empty());
  EXPECT_FALSE(outcome.report_lost);
}

// A stop signal that ends a wait of the failure screen, or of the first clear, never escapes
// the run: the status is the signal's, the files are closed, and a failure is still told.
TEST_F(RunSequenceTest, StopRequestOnTheFailurePathEndsWithItsStatusAndTheFilesClosed) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  dir_.WriteFile("caller1", Call("ANN", 5) + "      Minutes Used: 9\r\n");
  // The stop request takes the place of the status 62, but the line about the scan's failure is
  // still reported.
  screens_.on_show_failure = [] { throw files::StopRequest{15}; };
  const RunOutcome outcome = RunFrom();
  EXPECT_EQ(outcome.status, 128 + 15);
  EXPECT_EQ(dir_.ReadFile("BILL.DAT"), Record("ANN", 5));
  ASSERT_EQ(outcome.report.size(), 1u);
  ExpectFailureLine(outcome.report[0], "quentix: reading line 5 of the caller log \"CALLER1\"",
                    ": Input past end of file (62)");

  // The first hook is removed so that the second run meets its stop request at the first clear.
  // Nothing has failed by then, so the report is empty.
  screens_.on_show_failure = nullptr;
  screens_.on_prepare_screen = [] { throw files::StopRequest{2}; };
  const RunOutcome before_the_trap = RunFrom();
  EXPECT_EQ(before_the_trap.status, 128 + 2);
  EXPECT_TRUE(before_the_trap.report.empty());
}

}  // namespace
}  // namespace quentix
