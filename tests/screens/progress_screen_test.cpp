#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/screens/expected_screens.h"
#include "tests/screens/screen_rig.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::testing {
namespace {

// 40 characters: too long for row 12 from column 45, so it is written from row 13, column 1.
constexpr std::string_view kLongPhone = "555-0100 ext. 22, ring twice, then again";
static_assert(kLongPhone.size() == 40);

// Three calls: one before any log-on line (123 minutes), one with a name longer than 24
// characters (5 minutes), one with a short log-off line (42 minutes).
constexpr std::string_view kThreeCallsLog =
    "      Minutes Used: 123\r\n"
    "11-03-93 (01:10) (1) NOBODY Off Normally\r\n"
    "11-03-93 (02:15) (2) BARTHOLOMEW FITZWILLIAMSON-HARGREAVES (2400) (G) DOVER\r\n"
    "      => CONNECT 2400\r\n"
    "      Minutes Used: 5\r\n"
    "11-03-93 (02:20) (2) BARTHOLOMEW FITZWILLIAMSON-HARGREAVES Off Normally\r\n"
    "      Minutes Used: 42\r\n"
    "END\r\n";

class ProgressScreenTest : public ::testing::Test {
 protected:
  // Runs the program on a configuration naming this log and node phone; returns the status.
  int RunOn(std::string_view log, std::string_view node_phone) {
    dir_.WriteFile("CALLER.LOG", log);
    dir_.WriteFile("NODE.CNF",
                   "CALLER.LOG\r\nBILL.DAT\r\nNode 1\r\n" + std::string(node_phone) + "\r\n");
    return rig_.Run(dir_.path(), "NODE.CNF");
  }

  ScopedTempDir dir_;
  ScreenRig rig_;
};

TEST_F(ProgressScreenTest, DrawnScreenBeforeTheFirstCall) {
  ASSERT_EQ(RunOn(kThreeCallsLog, "555-0100"), 0);
  const std::vector<Snapshot> drawn = rig_.snapshots.Of("DrawProgressScreen");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_TRUE(ScreensMatch(ExpectedProgressScreen().screen(), drawn[0].screen));
  // The header's colours stay until the first call; the cursor stays hidden.
  EXPECT_EQ(drawn[0].fore, 14);
  EXPECT_EQ(drawn[0].back, 1);
  EXPECT_FALSE(drawn[0].cursor.visible);
}

TEST_F(ProgressScreenTest, EachCallOverwritesTheValuesOfTheOneBefore) {
  ASSERT_EQ(RunOn(kThreeCallsLog, kLongPhone), 0);
  const std::vector<Snapshot> calls = rig_.snapshots.Of("ShowCall");
  ASSERT_EQ(calls.size(), 3u);

  GoldenScreen g = ExpectedProgressScreen();
  // Call 1, before any log-on line: no date, time or name; the name field is blanked.
  g.Put(13, 1, kLongPhone, kValueText);
  g.Put(7, 21, std::string(25, ' '), kValueText);
  g.Put(12, 28, " 123 ", kValueText);
  g.Put(22, 24, "11-03-93", kValueText);
  g.Put(22, 51, "01:10", kValueText);
  EXPECT_TRUE(ScreensMatch(g.screen(), calls[0].screen)) << "after call 1";
  EXPECT_EQ(calls[0].fore, 15);
  EXPECT_EQ(calls[0].back, 7);

  // Call 2: the name cut at 24 characters; 5 minutes padded over the longer 123.
  g.Put(17, 24, "11-03-93", kValueText);
  g.Put(17, 51, "02:15", kValueText);
  g.Put(7, 21, "BARTHOLOMEW FITZWILLIAMS", kValueText);
  g.Put(12, 28, " 5   ", kValueText);
  g.Put(22, 51, "02:20", kValueText);
  EXPECT_TRUE(ScreensMatch(g.screen(), calls[1].screen)) << "after call 2";

  // Call 3: log-off values from the line "END", padded to the lengths of call 2's.
  g.Put(12, 28, " 42 ", kValueText);
  g.Put(22, 24, "END     ", kValueText);
  g.Put(22, 51, "     ", kValueText);
  EXPECT_TRUE(ScreensMatch(g.screen(), calls[2].screen)) << "after call 3";
}

TEST_F(ProgressScreenTest, RedirectedOutputReceivesThePaddedValues) {
  dir_.WriteFile("CALLER.LOG", kThreeCallsLog);
  dir_.WriteFile("NODE.CNF", "CALLER.LOG\r\nBILL.DAT\r\nNode 1\r\n555-0100\r\n");
  PlainScreenRig plain;
  ASSERT_EQ(plain.Run(dir_.path(), "NODE.CNF"), 0);
  // The header, then eight texts per call in the order they are written, each with its line
  // end, then the completion, whose first part has none.
  std::string expected = std::string(kExpectedHeader) + "\r\n";
  auto call = [&expected](std::string date_on, std::string time_on, std::string name,
                          std::string minutes, std::string date_off, std::string time_off) {
    for (std::string text : {date_on, time_on, std::string("555-0100"), std::string(25, ' '), name,
                             minutes, date_off, time_off}) {
      expected += text + "\r\n";
    }
  };
  call("", "", "", " 123 ", "11-03-93", "01:10");
  call("11-03-93", "02:15", "BARTHOLOMEW FITZWILLIAMS", " 5   ", "11-03-93", "02:20");
  call("11-03-93", "02:15", "BARTHOLOMEW FITZWILLIAMS", " 42 ", "END     ", "     ");
  expected += "Operation completed for node # 2\r\nYou may now merge the bill file into your\r\n"
              "Callers Database software...\r\n";
  EXPECT_EQ(plain.output.Written(), expected);

  // The console keeps the same cursor and colours as on a shown screen, step by step.
  ASSERT_EQ(RunOn(kThreeCallsLog, "555-0100"), 0);
  const std::vector<Snapshot>& shown = rig_.snapshots.snapshots;
  const std::vector<Snapshot>& redirected = plain.snapshots.snapshots;
  ASSERT_EQ(redirected.size(), shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE(shown[i].step + " #" + std::to_string(i));
    EXPECT_EQ(redirected[i].step, shown[i].step);
    EXPECT_EQ(redirected[i].cursor, shown[i].cursor);
    EXPECT_EQ(redirected[i].fore, shown[i].fore);
    EXPECT_EQ(redirected[i].back, shown[i].back);
  }
}

struct CompletionCase {
  std::string_view name;
  std::string_view log;
  std::string_view log_node;
};

TEST_F(ProgressScreenTest, CompletionWindowNamesTheNodeAndClearsAfterTheKey) {
  const CompletionCase cases[] = {
      {"node of the last log-on line", "11-03-93 (02:15) (7) ANNA (2400)\r\n", "7"},
      {"no log-on line", "", ""},
  };
  for (const CompletionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedTempDir dir;
    ScreenRig rig;
    dir.WriteFile("CALLER.LOG", c.log);
    dir.WriteFile("NODE.CNF", "CALLER.LOG\r\nBILL.DAT\r\nNode 1\r\n555-0100\r\n");
    ASSERT_EQ(rig.Run(dir.path(), "NODE.CNF"), 0);

    ASSERT_EQ(rig.output.at_key_waits.size(), 1u);
    GoldenScreen g = ExpectedProgressScreen();
    AddCompletion(g, c.log_node);
    EXPECT_TRUE(ScreensMatch(g.screen(), rig.output.at_key_waits[0]));

    // After the key: all blank in light grey on black, the cursor home and hidden.
    EXPECT_TRUE(ScreensMatch(GoldenScreen(0x07).screen(), rig.screen));
    EXPECT_EQ(rig.console.cursor(), (console::CursorState{1, 1, false}));
    EXPECT_EQ(rig.console.ForeColor(), 7);
    EXPECT_EQ(rig.console.BackColor(), 0);
  }
}

}  // namespace
}  // namespace quentix::testing
