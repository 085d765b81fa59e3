/*
 * Checks the exact text a failed run reports, by building a RunPlace and a Failure by hand and
 * comparing strings, so no run takes place here. PlaceAt supplies a place with all three files
 * filled in, and the tests then clear a path or set a line or call number to reach one wording.
 * FailureLine gives the line for a single failure, FailureReport adds a hint to it where there is
 * one, and SecondFailureReport covers a failure that follows another. A change to the wording, the
 * quoting or the choice of path shows up as a string mismatch.
 */
#include "quentix/failure_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/quentix/run_place_at.h"
#include "tests/support/unnamed_directory_file_system.h"

namespace quentix {
namespace {

using testing::PlaceAt;

TEST(FailureLineTest, NamesWhatTheRunDidWithWhichFileTheFailureAndTheHostsReason) {
  struct Case {
    std::string_view name;
    RunPlace place;
    Failure failure;
    std::string_view line;
  };
  // With the host path cleared, the line can take a path only from the failure's own detail.
  // Without a detail it has no path in parentheses at all, as the "no detail at all" case expects.
  RunPlace no_log_yet = PlaceAt(RunStage::kOpeningCallerLog);
  no_log_yet.caller_log.host_path.clear();
  RunPlace no_bill_yet = PlaceAt(RunStage::kOpeningBill);
  no_bill_yet.bill.host_path.clear();
  RunPlace nothing_typed;
  nothing_typed.stage = RunStage::kOpeningConfiguration;
  RunPlace config_line_2 = PlaceAt(RunStage::kReadingConfiguration);
  config_line_2.line = 2;
  RunPlace log_step_243 = PlaceAt(RunStage::kReadingCallerLog);
  log_step_243.line = 243;
  RunPlace log_step_1 = PlaceAt(RunStage::kReadingCallerLog);
  log_step_1.line = 1;
  // The count already includes the call being shown, so 3 prints as "call 3" and not as the
  // fourth.
  RunPlace showing_call_3 = PlaceAt(RunStage::kShowingCall);
  showing_call_3.calls_shown = 3;
  RunPlace escapes_typed = no_log_yet;
  escapes_typed.caller_log.typed = "LOG\x1b[2J\nX";

  // The detail in a Failure is the host's error number, a host path or directory, and the DOS full
  // path. An error number of 0 adds no reason after the code, while ENOSPC adds "No space left on
  // device". Those reasons are the platform's own error texts, so the expected strings depend on
  // the C library's wording.
  const std::vector<Case> cases = {
      // Opening: no host file reached, so the DOS full path and the directory looked in.
      {"missing file", no_log_yet,
       Failure(FailureKind::kFileNotFound, {ENOENT, "/home/op/examples", "C:\\HOME\\OP\\EXAMPLES\\CALLER1"}),
       "quentix: opening the caller log \"examples\\CALLER1\" (C:\\HOME\\OP\\EXAMPLES\\CALLER1, looked for "
       "in /home/op/examples): File not found (53): No such file or directory"},
      {"host file reached", no_bill_yet,
       Failure(FailureKind::kPermissionDenied, {EWOULDBLOCK, "/home/op/BILL.DAT", "C:\\HOME\\OP\\BILL.DAT"}),
       "quentix: opening the bill file \"BILL.DAT\" (/home/op/BILL.DAT): Permission denied (70): Resource "
       "temporarily unavailable"},
      {"refused before the host", no_bill_yet,
       Failure(FailureKind::kFileAlreadyOpen, {0, "", "C:\\HOME\\OP\\EXAMPLES\\CALLER1"}),
       "quentix: opening the bill file \"BILL.DAT\" (C:\\HOME\\OP\\EXAMPLES\\CALLER1): File already open (55)"},
      {"nothing on the command line", nothing_typed, Failure(FailureKind::kBadFileNameOrNumber),
       "quentix: opening the configuration file \"\" (none named on the command line): Bad file name or "
       "number (52)"},
      {"no detail at all", no_log_yet, Failure(FailureKind::kBadFileName),
       "quentix: opening the caller log \"examples\\CALLER1\": Bad file name (64)"},
      {"control bytes typed", escapes_typed, Failure(FailureKind::kBadFileName),
       "quentix: opening the caller log \"LOG^[[2J^JX\": Bad file name (64)"},
      // Reading: the open file's host path, and the line.
      {"configuration line", config_line_2, Failure(FailureKind::kInputPastEndOfFile),
       "quentix: reading line 2 of the configuration file \"node1.cnf\" (/home/op/NODE1.CNF): Input past "
       "end of file (62)"},
      {"log ends after a Minutes Used: line", log_step_243, Failure(FailureKind::kInputPastEndOfFile),
       "quentix: reading line 244 of the caller log \"examples\\CALLER1\" (/home/op/examples/CALLER1): "
       "Input past end of file (62)"},
      {"minutes out of range", log_step_243, Failure(FailureKind::kOverflow),
       "quentix: reading line 243 of the caller log \"examples\\CALLER1\" (/home/op/examples/CALLER1): "
       "Overflow (6)"},
      {"either line of a step", log_step_243, Failure(FailureKind::kIllegalFunctionCall),
       "quentix: reading the caller log \"examples\\CALLER1\" (/home/op/examples/CALLER1) after line 242: "
       "Illegal function call (5)"},
      {"either line of the first step", log_step_1, Failure(FailureKind::kIllegalFunctionCall),
       "quentix: reading the caller log \"examples\\CALLER1\" (/home/op/examples/CALLER1): Illegal "
       "function call (5)"},
      // Writing and closing: the bill file; the host's own path wins over the one noted.
      {"disk full", PlaceAt(RunStage::kWritingBill),
       Failure(FailureKind::kDiskFull, {ENOSPC, "/mnt/small/BILL.DAT", ""}),
       "quentix: writing the bill file \"BILL.DAT\" (/mnt/small/BILL.DAT): Disk full (61): No space left "
       "on device"},
      {"closing", PlaceAt(RunStage::kClosingFiles), Failure(FailureKind::kDiskFull),
       "quentix: closing the bill file \"BILL.DAT\" (/home/op/BILL.DAT): Disk full (61)"},
      // Screen steps name no file.
      {"showing a call", showing_call_3, Failure(FailureKind::kOutOfStringSpace),
       "quentix: showing call 3 on the screen: Out of string space (14)"},
      {"clearing the screen", RunPlace{}, Failure(FailureKind::kIllegalFunctionCall),
       "quentix: clearing the screen: Illegal function call (5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FailureLine(c.failure, c.place), c.line);
  }
}

TEST(FailureReportTest, AddsTheHintAsASecondLine) {
  RunPlace place = PlaceAt(RunStage::kOpeningBill);
  // This hint needs nothing from the host, so a null file system still gives both lines.
  const std::vector<std::string> lines = FailureReport(Failure(FailureKind::kFileAlreadyOpen), place, nullptr);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], FailureLine(Failure(FailureKind::kFileAlreadyOpen), place));
  EXPECT_TRUE(lines[1].starts_with("quentix: hint: the bill file would overwrite")) << lines[1];

  // The same place with another stage and failure has no hint to offer, so the report shrinks to
  // its single line.
  place.stage = RunStage::kWritingBill;
  EXPECT_EQ(FailureReport(Failure(FailureKind::kDiskFull), place, nullptr).size(), 1u);
}

// The hints ask the host again; what that raises costs at most the hint, never the line.
TEST(FailureReportTest, KeepsTheLineWhenAHintRaises) {
  testing::UnnamedDirectoryFileSystem file_system("/home/unnamed");
  const RunPlace place = PlaceAt(RunStage::kOpeningCallerLog);
  // The detail comes from the same file system that is handed to the report, and its directory is
  // what appears in parentheses in the expected line.
  const Failure failure(FailureKind::kBadFileName, file_system.Detail());
  const std::vector<std::string> lines = FailureReport(failure, place, &file_system);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "quentix: opening the caller log \"examples\\CALLER1\" (/home/unnamed): Bad file name (64)");
}

TEST(FailureReportTest, SecondFailureGivesOneLineForEachAndNoHint) {
  RunPlace place = PlaceAt(RunStage::kReadingCallerLog);
  place.line = 7;
  const std::vector<std::string> lines = SecondFailureReport(
      Failure(FailureKind::kInputPastEndOfFile), place, Failure(FailureKind::kDiskFull), RunStage::kClosingFiles);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "quentix: reading line 8 of the caller log \"examples\\CALLER1\" "
                       "(/home/op/examples/CALLER1): Input past end of file (62)",
                       "quentix: closing the bill file \"BILL.DAT\" (/home/op/BILL.DAT): Disk full (61)"}));
}

}  // namespace
}  // namespace quentix
