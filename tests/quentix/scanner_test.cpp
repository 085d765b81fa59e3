/*
 * Runs Scanner over whole caller logs and compares the bill file byte for byte with the records
 * expected. The fixture writes the log into a temporary directory, opens both channels and calls
 * ScanStep until the log ends or a step fails. A log-on line sets the values that later calls use;
 * a minutes line takes the line after it as the log-off line, shows the call and then writes its
 * record. The tests cover that order, values carried from call to call, fields cut by column, and
 * the ways a log can end.
 */
#include "quentix/scanner.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/channel_table.h"
#include "files/failure.h"
#include "quentix/bill_writer.h"
#include "tests/quentix/bill_bytes.h"
#include "tests/quentix/recording_screens.h"
#include "tests/support/host_file_system.h"
#include "tests/support/scoped_current_directory.h"
#include "tests/support/failure_matchers.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix {
namespace {

using testing::ExpectedCall;
using testing::RecordBytes;

constexpr std::string_view kPhone = "555-0100";

// By column: date in 1 to 8, time in 11 to 15, node in 19, name from 22. The parenthesis in column
// 10 is what makes it a log-on line.
constexpr std::string_view kMartha =
    "11-02-93 (19:41) (2) MARTHA QUILLEN (14400E) (G) BEAVER FALLS, PA\r\n";
// Its node differs from the one in kMartha, so log_node() tells which log-on line was taken last.
constexpr std::string_view kOtis = "11-02-93 (20:15) (3) OTIS PELL (2400) (G) ELK RUN, WV\r\n";

// Scans a caller log of the given bytes as the run sequence does, to its end or to a failure.
class ScannerTest : public ::testing::Test {
 protected:
  ScannerTest() : in_dir_(dir_.path()), channels_(*file_system_) {}

  void Scan(std::string_view log) {
    // The channels open plain file names, which reach this directory because in_dir_ has made it
    // the current one.
    dir_.WriteFile("CALLER1", log);
    channels_.OpenFile("CALLER1", kCallerLogChannel, files::FileMode::kInput);
    // Opened before the first step, so a bill file exists, if an empty one, even when the log
    // holds no call.
    channels_.OpenFile("BILL.DAT", kBillChannel, files::FileMode::kOutput);
    while (!channels_.AtEndOfFile(kCallerLogChannel)) scanner_.ScanStep();
  }

  // What reached the bill file, after closing every channel.
  std::string Bill() {
    // A Scan that failed leaves both channels open, so this close is also what lets a test read
    // the records written before the failure.
    channels_.CloseAll();
    return dir_.ReadFile("BILL.DAT");
  }

  // The bill file that the given calls make.
  static std::string BillOf(const std::vector<ExpectedCall>& calls) {
    std::string bytes;
    for (const ExpectedCall& call : calls) bytes += RecordBytes(call, kPhone);
    return bytes;
  }

  // Members are built in the order declared here: the directory before it becomes current, the
  // file system before the channels that refer to it, and the scanner last, from the channels and
  // screens. Destruction runs the other way, so keep this order.
  quentix::testing::ScopedTempDir dir_;
  testing::ScopedCurrentDirectory in_dir_;
  std::unique_ptr<files::FileSystem> file_system_ = testing::MakeHostFileSystem();
  files::ChannelTable channels_;
  testing::RecordingScreens screens_;
  Scanner scanner_{channels_, screens_, Text(kPhone)};
};

// The lines between log-on and minutes also hold parentheses, but not in column 10, so they change
// nothing. The line at 20:07 does have one there, yet it is consumed as the log-off line and never
// taken as a log-on.
TEST_F(ScannerTest, TakesOneCallFromLogOnMinutesAndLogOffLines) {
  Scan(std::string("**************************************************************\r\n")
           .append(kMartha)
           .append("      => CONNECT 14400/ARQ/V32BIS\r\n"
                   "      Programming (4) Conference Joined\r\n"
                   "      Opened Door (TRADEWARS) at 19:52\r\n"
                   "      Minutes Used: 27\r\n"
                   "11-02-93 (20:07) (2) MARTHA QUILLEN Off Normally\r\n"
                   "**************************************************************\r\n"));
  EXPECT_EQ(scanner_.log_node(), "2");
  ASSERT_EQ(screens_.calls.size(), 1u);
  const testing::RecordedCall& shown = screens_.calls[0];
  EXPECT_EQ(shown.date_on, "11-02-93");
  EXPECT_EQ(shown.time_on, "19:41");
  EXPECT_EQ(shown.node_phone, kPhone);
  EXPECT_EQ(shown.caller_name, "MARTHA QUILLEN");
  EXPECT_EQ(shown.minutes_used, 27);
  EXPECT_EQ(shown.date_off, "11-02-93");
  EXPECT_EQ(shown.time_off, "20:07");
  EXPECT_EQ(Bill(), BillOf({{"11-02-93", "19:41", "MARTHA QUILLEN", 27, "11-02-93", "20:07"}}));
}

TEST_F(ScannerTest, ValuesAreNeverResetBetweenCalls) {
  Scan(std::string()
           // Minutes before any log-on line: empty log-on values.
           .append("      Minutes Used: 5\r\n"
                   "11-02-93 (19:00)\r\n")
           .append(kMartha)
           // Two minutes lines after one log-on line: two calls with its values.
           .append("      Minutes Used: 10\r\n"
                   "11-02-93 (19:51) (2) MARTHA QUILLEN Off Normally\r\n"
                   "      Minutes Used: 11\r\n"
                   // A log-on line as the log-off line: only its date and time are taken.
                   "11-02-93 (20:02) (7) HIDDEN CALLER (2400) (G) NOWHERE, NV\r\n"
                   // A minutes line as the log-off line emits nothing itself.
                   "      Minutes Used: 12\r\n"
                   "      Minutes Used: 13\r\n")
           // A log-on line without minutes leaves no trace.
           .append(kOtis)
           .append(kMartha)
           .append("      Minutes Used: 14\r\n"
                   "\r\n"));
  // The fourth record shows the log-off fields cut blindly by column: in "      Minutes Used: 13",
  // columns 1 to 8 are "      Mi" and columns 11 to 15 are "tes U". The 13 is lost because that
  // line was already consumed.
  EXPECT_EQ(Bill(), BillOf({
                        {"", "", "", 5, "11-02-93", "19:00"},
                        {"11-02-93", "19:41", "MARTHA QUILLEN", 10, "11-02-93", "19:51"},
                        {"11-02-93", "19:41", "MARTHA QUILLEN", 11, "11-02-93", "20:02"},
                        {"11-02-93", "19:41", "MARTHA QUILLEN", 12, "      Mi", "tes U"},
                        {"11-02-93", "19:41", "MARTHA QUILLEN", 14, "", ""},
                    }));
  // Node 7 stood on a line used as a log-off line, and node 3 was replaced by the last log-on
  // line.
  EXPECT_EQ(scanner_.log_node(), "2");
}

TEST_F(ScannerTest, TakesFieldsByColumnsClampedToTheLine) {
  Scan(
      // 18 characters: empty node and name.
      "11-02-93 (19:41) (\r\n"
      "      Minutes Used: 1\r\n"
      "11-02-93 (1\r\n"
      // "(" in column 10 whatever the rest holds.
      "ABCDEFGHI(KLMNOPQRSTUVWXYZ\r\n"
      "      Minutes Used: 2\r\n"
      "11-02-93 (19:59) (2) LATER CALLER\r\n"
      // "(" elsewhere, short lines and near-miss markers are passed over.
      "11-02-93  (19:41) (2) NOT A LOG-ON LINE\r\n"
      "SHORT(\r\n"
      "     Minutes Used: 3\r\n"
      "       Minutes Used: 3\r\n"
      "\tMinutes Used: 3\r\n"
      "      minutes used: 3\r\n"
      "      Minutes Used:\r\n"
      "11-02-93 (20:00)\r\n");
  // The bare marker still makes a call, with 0 minutes. The near misses make none: the marker has
  // to begin in column 1 with its six blanks and exact case.
  EXPECT_EQ(Bill(), BillOf({
                        {"11-02-93", "19:41", "", 1, "11-02-93", "1"},
                        {"ABCDEFGH", "KLMNO", "VWXYZ", 2, "11-02-93", "19:59"},
                        {"ABCDEFGH", "KLMNO", "VWXYZ", 0, "11-02-93", "20:00"},
                    }));
  // Column 19 of the alphabet line. The later line with node 2 was consumed as a log-off line.
  EXPECT_EQ(scanner_.log_node(), "S");
}

TEST_F(ScannerTest, ShowsEachCallBeforeWritingItsRecord) {
  // The record of the call whose showing fails is never written.
  screens_.on_show_call = [](const BillRecord& call) {
    if (call.minutes_used == 2) RaiseFailure(FailureKind::kIllegalFunctionCall);
  };
  // The empty line after each minutes line serves as its log-off line, which gives an empty date
  // and time.
  EXPECT_FAILURE(Scan(std::string(kMartha)
                          .append("      Minutes Used: 1\r\n\r\n"
                                  "      Minutes Used: 2\r\n\r\n")),
                 FailureKind::kIllegalFunctionCall);
  EXPECT_EQ(Bill(), BillOf({{"11-02-93", "19:41", "MARTHA QUILLEN", 1, "", ""}}));
}

// The end of the log is tested only between steps, so a minutes line that comes last passes the
// test and then fails when its own step reads on.
TEST_F(ScannerTest, MinutesLineAtTheEndIsInputPastEndOfFile) {
  EXPECT_FAILURE(Scan(std::string(kMartha).append("      Minutes Used: 7\r\n\r\n"
                                                  "      Minutes Used: 8\r\n")),
                 FailureKind::kInputPastEndOfFile);
  EXPECT_EQ(scanner_.minutes_used(), 8);  // set before the log-off line was read
  EXPECT_EQ(screens_.calls.size(), 1u);
  EXPECT_EQ(Bill(), BillOf({{"11-02-93", "19:41", "MARTHA QUILLEN", 7, "", ""}}));
}

TEST_F(ScannerTest, MinutesLineBeforeACtrlZIsInputPastEndOfFile) {
  // The Ctrl-Z counts as the end of the file, so the text behind it cannot serve as the log-off
  // line.
  EXPECT_FAILURE(Scan(std::string(kMartha).append("      Minutes Used: 7\r\n\x1A" "LOST\r\n")),
                 FailureKind::kInputPastEndOfFile);
  EXPECT_EQ(Bill(), "");
}

TEST_F(ScannerTest, CtrlZEndsTheLog) {
  Scan(std::string(kMartha).append("      Minutes Used: 7\r\n\r\n\x1A").append(kOtis).append(
      "      Minutes Used: 8\r\n\r\n"));
  // Otis's line, with node 3, lies behind the Ctrl-Z and is not read.
  EXPECT_EQ(scanner_.log_node(), "2");
  EXPECT_EQ(Bill(), BillOf({{"11-02-93", "19:41", "MARTHA QUILLEN", 7, "", ""}}));
}

TEST_F(ScannerTest, OverflowingMinutesFailBeforeTheLogOffLineIsRead) {
  // No line follows the minutes line, so reading the log-off line first would give
  // kInputPastEndOfFile instead.
  EXPECT_FAILURE(Scan(std::string(kMartha).append("      Minutes Used: 9E9\r\n")),
                 FailureKind::kOverflow);
  EXPECT_TRUE(screens_.calls.empty());
}

TEST_F(ScannerTest, LogWithLineFeedsOnlyIsOneLine) {
  // The line feeds stay inside the one line, so the minutes marker is not at its start and is not
  // seen.
  Scan("11-02-93 (19:41) (2) MARTHA QUILLEN (14400E)\n      Minutes Used: 27\n"
       "11-02-93 (20:07) (2) MARTHA QUILLEN Off Normally\n");
  // Only the first entry is put to the tests: a log-on line, and no call.
  EXPECT_EQ(scanner_.log_node(), "2");
  EXPECT_EQ(scanner_.caller_name(), "MARTHA QUILLEN");
  EXPECT_EQ(Bill(), "");
}

TEST_F(ScannerTest, LogWithLineFeedsOnlyBeginningWithMinutesIsInputPastEndOfFile) {
  // Here the one line does begin with the marker, so the step wants a log-off line and finds none.
  EXPECT_FAILURE(Scan("      Minutes Used: 27\n11-02-93 (20:07) (2) MARTHA QUILLEN Off Normally\n"),
                 FailureKind::kInputPastEndOfFile);
  EXPECT_EQ(Bill(), "");
}

}  // namespace
}  // namespace quentix
