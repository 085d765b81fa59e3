/*
 * Checks which warnings a finished run yields, from the line feeds counted in the caller log and
 * the number of calls passed beside it.
 */
#include "quentix/run_warnings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quentix/line_end_remedies.h"

namespace quentix {
namespace {

// Both host paths are fixed because the expected messages below spell them out; only the line feed
// count varies.
RunPlace CompletedRun(std::uint64_t line_feeds) {
  RunPlace place;
  place.caller_log = {"CALLER1", "/home/op/CALLER1", line_feeds};
  place.bill = {"bill.dat", "/home/op/bill.dat", 0};
  return place;
}

TEST(RunWarningsTest, SilentWhenCallsWereFoundInALogOfWholeLines) {
  EXPECT_TRUE(RunWarnings(CompletedRun(0), 12).empty());
}

TEST(RunWarningsTest, WarnsOfLineFeedsInsideLinesAndOfALogWithoutACall) {
  // The remedy is the host's own, as the failure hint gives it.
  const std::string line_feeds =
      "quentix: warning: the caller log \"CALLER1\" (/home/op/CALLER1) held 242 line feeds that ended no "
      "line; its lines seem to end in LF alone, and only CR LF or CR ends one: " +
      CallerLogLineEndRemedy("/home/op/CALLER1", false);
  const std::string no_call =
      "quentix: warning: no completed call in the caller log \"CALLER1\" (/home/op/CALLER1); the bill file "
      "\"bill.dat\" (/home/op/bill.dat) is empty";
  // Vector equality also pins the order: the line feed warning comes before the one about no call.
  EXPECT_EQ(RunWarnings(CompletedRun(242), 0), (std::vector<std::string>{line_feeds, no_call}));
  // With a count of 0 only the second warning remains, so neither depends on the other.
  EXPECT_EQ(RunWarnings(CompletedRun(0), 0), (std::vector<std::string>{no_call}));
  // One line feed in a caller's name, with the calls found.
  const std::vector<std::string> one = RunWarnings(CompletedRun(1), 3);
  // ASSERT ends the test here on a wrong size, before one[0] could read past an empty vector.
  ASSERT_EQ(one.size(), 1u);
  // A count of 1 takes the singular "line feed", where 242 took "line feeds".
  EXPECT_NE(one[0].find("held 1 line feed that ended no line"), std::string::npos) << one[0];
}

}  // namespace
}  // namespace quentix
