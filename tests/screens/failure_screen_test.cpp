#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/screens/expected_screens.h"
#include "tests/screens/screen_rig.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::testing {
namespace {

constexpr std::string_view kConfiguration = "CALLER.LOG\r\nBILL.DAT\r\nNode 1\r\n555-0100\r\n";
constexpr std::string_view kCompleteCall =
    "11-03-93 (02:15) (2) ANNA BELL (2400) (G) DOVER\r\n"
    "      Minutes Used: 12\r\n"
    "11-03-93 (02:27) (2) ANNA BELL Off Normally\r\n";
// A log-on line and a "Minutes Used:" line as the log's last line: the log-off line is missing.
constexpr std::string_view kCutShortCall =
    "11-03-93 (03:00) (2) CARL DEAN (2400) (G) DOVER\r\n"
    "      Minutes Used: 7\r\n";

struct FailureCase {
  std::string_view name;
  bool with_configuration;
  std::string_view log;  // empty: no caller log at all
  std::string_view command_tail;
  int status;
  console::Attribute cleared;
  std::string_view bill;  // expected content; "-" for no bill file
};

TEST(FailureScreenTest, HelpTextOnTheBackgroundOfTheMomentOfFailure) {
  const std::string record =
      "\"11-03-93\",\"02:15\",\"555-0100\",\"ANNA BELL\",12,\"11-03-93\",\"02:27\"\r\n";
  const std::string one_call_then_cut = std::string(kCompleteCall) + std::string(kCutShortCall);
  const FailureCase cases[] = {
      // Before the progress screen: the start colours, 7 on 0.
      {"no argument", false, "", "", 52, 0x07, "-"},
      // After the header line: 14 on 1.
      {"log cut short, no call before", true, kCutShortCall, "NODE.CNF", 62, 0x1E, ""},
      // After a call was shown: 15 on 7.
      {"log cut short after one call", true, one_call_then_cut, "NODE.CNF", 62, 0x7F, record},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    if (c.with_configuration) dir.WriteFile("NODE.CNF", kConfiguration);
    if (!c.log.empty()) dir.WriteFile("CALLER.LOG", c.log);
    ScreenRig rig;
    EXPECT_EQ(rig.Run(dir.path(), Text(c.command_tail)), c.status);

    EXPECT_TRUE(ScreensMatch(ExpectedFailureScreen(c.cleared).screen(), rig.screen));
    // Nothing scrolled; the cursor stands below the last row, the colours light grey on black.
    EXPECT_EQ(rig.console.cursor(), (console::CursorState{20, 1, false}));
    EXPECT_EQ(rig.console.ForeColor(), 7);
    EXPECT_EQ(rig.console.BackColor(), 0);
    // Shown at once, with no key wait.
    EXPECT_TRUE(ScreensMatch(rig.screen, rig.output.presented));
    EXPECT_EQ(rig.output.key_waits, 0);

    if (c.bill == "-") {
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "BILL.DAT"));
    } else {
      EXPECT_EQ(dir.ReadFile("BILL.DAT"), c.bill);
    }
  }
}

// The bill file's last block cannot be written when the program ends on the failure screen.
TEST(FailureScreenTest, FailureWhileClosingGetsThePlainReport) {
  ScopedTempDir dir;
  dir.WriteFile("NODE.CNF", kConfiguration);
  dir.WriteFile("CALLER.LOG", std::string(kCompleteCall) + std::string(kCutShortCall));
  std::filesystem::create_symlink("/dev/full", dir.path() / "BILL.DAT");
  ScreenRig rig;
  EXPECT_EQ(rig.Run(dir.path(), "NODE.CNF"), 61);

  GoldenScreen g = ExpectedFailureScreen(0x7F);
  g.Put(20, 1, "Error 61 (Disk full) while closing the files", 0x07);
  g.Put(21, 1, "Hit any key to return to system", 0x07);
  ASSERT_EQ(rig.output.at_key_waits.size(), 1u);
  EXPECT_TRUE(ScreensMatch(g.screen(), rig.output.at_key_waits[0]));
  EXPECT_EQ(rig.console.cursor(), (console::CursorState{22, 1, false}));
}

}  // namespace
}  // namespace quentix::testing
