#include "quentix/run_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/buffer_sizes.h"
#include "files/channel_table.h"
#include "files/failure.h"
#include "files/posix_file_system.h"
#include "tests/quentix/bill_bytes.h"
#include "tests/quentix/recording_screens.h"
#include "tests/support/scoped_current_directory.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix {
namespace {

using testing::ExpectedCall;
using testing::RecordBytes;

constexpr std::string_view kConfiguration = "CALLER1\r\nBILL.DAT\r\nNode 1\r\n555-0100\r\n";

// One completed call of the given caller and minutes.
std::string Call(std::string_view name, int minutes) {
  return "11-02-93 (19:41) (1) " + std::string(name) + " (2400) (G) ELK RUN, WV\r\n" +
         "      Minutes Used: " + std::to_string(minutes) + "\r\n" +
         "11-02-93 (20:07) (1) " + std::string(name) + " Off Normally\r\n";
}

std::string Record(std::string_view name, int minutes) {
  return RecordBytes({"11-02-93", "19:41", name, minutes, "11-02-93", "20:07"}, "555-0100");
}

class RunSequenceTest : public ::testing::Test {
 protected:
  RunSequenceTest() : in_dir_(dir_.path()), channels_(file_system_) {}

  int Run(const Text& tail = "CFG.CNF") {
    return RunSequence(tail, channels_, screens_, [this] { return stop_signal_(); });
  }

  quentix::testing::ScopedTempDir dir_;
  testing::ScopedCurrentDirectory in_dir_;
  files::PosixFileSystem file_system_;
  files::ChannelTable channels_;
  testing::RecordingScreens screens_;
  std::function<int()> stop_signal_ = [] { return 0; };
};

TEST_F(RunSequenceTest, NormalRunShowsEachCallThenCompletesWithStatusZero) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  dir_.WriteFile("caller1", Call("ANN", 5) + Call("BEN", 6));
  EXPECT_EQ(Run(), 0);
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
    screens_.steps.clear();
    EXPECT_EQ(Run(Text(c.tail)), c.status);
    EXPECT_EQ(screens_.steps, (std::vector<std::string>{"PrepareScreen", "ShowFailure"}));
    EXPECT_EQ(dir_.ReadFile("caller1"), Call("ANN", 5));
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
  dir_.WriteFile("caller1", log + "11-02-93 (21:00) (1) LAST ONE (2400)\r\n      Minutes Used: 9\r\n");
  EXPECT_EQ(Run(), 62);
  EXPECT_EQ(screens_.steps.back(), "ShowFailure");
  EXPECT_EQ(screens_.calls.size(), 5u);
  EXPECT_EQ(dir_.ReadFile("BILL.DAT"), expected);
}

TEST_F(RunSequenceTest, CallWhoseShowingFailsIsNotWritten) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  dir_.WriteFile("caller1", Call("ANN", 5) + Call("BEN", 6) + Call("CAL", 7));
  screens_.on_show_call = [](const BillRecord& call) {
    if (call.caller_name == "BEN") RaiseFailure(FailureKind::kIllegalFunctionCall);
  };
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(dir_.ReadFile("BILL.DAT"), Record("ANN", 5));
}

// The log so far, then lines that pass neither test up to the end of its 64 KiB read.
std::string UpToReadEnd(std::string log) {
  while (log.size() % files::kReadSize != 0) {
    const std::size_t left = files::kReadSize - log.size() % files::kReadSize;
    log += left == 1 ? "\r" : std::string(left >= 66 + 2 ? 64 : left - 2, '*') + "\r\n";
  }
  return log;
}

TEST_F(RunSequenceTest, StopSignalEndsTheRunBetweenScanStepsWithTheFilesClosed) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  // The signal is looked at once per read of the log: each call begins a read of its own.
  dir_.WriteFile("caller1", UpToReadEnd(UpToReadEnd(Call("ANN", 5)) + Call("BEN", 6)) + Call("CAL", 7));
  stop_signal_ = [this] { return screens_.calls.size() == 2 ? 15 : 0; };
  EXPECT_EQ(Run(), 128 + 15);
  EXPECT_EQ(screens_.steps, (std::vector<std::string>{"PrepareScreen", "DrawProgressScreen",
                                                      "ShowCall ANN", "ShowCall BEN"}));
  EXPECT_EQ(dir_.ReadFile("BILL.DAT"), Record("ANN", 5) + Record("BEN", 6));
}

TEST_F(RunSequenceTest, StopSignalAfterTheLastStepSkipsTheCompletion) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  dir_.WriteFile("caller1", Call("ANN", 5));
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
  EXPECT_EQ(Run(), 128 + 1);
  EXPECT_EQ(screens_.steps.back(), "ShowCompletion 1");
  EXPECT_EQ(dir_.ReadFile("BILL.DAT"), Record("ANN", 5));
}

TEST_F(RunSequenceTest, FailedCloseOnTheFailurePathGivesAPlainReport) {
  dir_.WriteFile("cfg.cnf", "CALLER1\r\n/dev/full\r\nNode 1\r\n555-0100\r\n");
  dir_.WriteFile("caller1", Call("ANN", 5) + "      Minutes Used: 9\r\n");
  EXPECT_EQ(Run(), 61);
  EXPECT_EQ(screens_.steps.back(), "ShowPlainReport 61 Disk full closing the files");
  EXPECT_EQ(screens_.steps[screens_.steps.size() - 2], "ShowFailure");
}

TEST_F(RunSequenceTest, FailedCloseAfterTheScanIsTrapped) {
  dir_.WriteFile("cfg.cnf", "CALLER1\r\n/dev/full\r\nNode 1\r\n555-0100\r\n");
  dir_.WriteFile("caller1", Call("ANN", 5));
  EXPECT_EQ(Run(), 61);
  EXPECT_EQ(screens_.steps.back(), "ShowFailure");
}

TEST_F(RunSequenceTest, FailureBeforeTheTrapIsArmedGetsAPlainReport) {
  screens_.on_prepare_screen = [] { RaiseFailure(FailureKind::kIllegalFunctionCall); };
  EXPECT_EQ(Run(), 5);
  EXPECT_EQ(screens_.steps, (std::vector<std::string>{
                                "PrepareScreen",
                                "ShowPlainReport 5 Illegal function call clearing the screen"}));
}

TEST_F(RunSequenceTest, LogWithoutCallsLeavesAnEmptyBillFile) {
  dir_.WriteFile("cfg.cnf", kConfiguration);
  dir_.WriteFile("caller1", "\x1A" + Call("ANN", 5));
  dir_.WriteFile("bill.dat", "OLD CONTENTS\r\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(screens_.steps.back(), "ShowCompletion ");
  EXPECT_EQ(dir_.ReadFile("bill.dat"), "");
}

}  // namespace
}  // namespace quentix
