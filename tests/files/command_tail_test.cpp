#include "files/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace quentix::files {
namespace {

TEST(CommandTailTest, JoinsSkipsLeadingBlanksAndUpperCases) {
  struct Case {
    std::string_view name;
    std::vector<const char*> arguments;
    std::string expected;
    std::string joined;  // JoinedArguments: the same with the letters as typed
  };
  const Case kCases[] = {
      {"no argument", {}, "", ""},
      {"blanks around the path", {"   cfg.cnf  "}, "CFG.CNF  ", "cfg.cnf  "},
      {"words joined by one blank", {"cfg.cnf", "x"}, "CFG.CNF X", "cfg.cnf x"},
      {"empty arguments are still joined", {"", "", "a"}, "A", "a"},
      {"all blanks", {" ", " "}, "", ""},
      {"a tab is not skipped", {"\tcfg.cnf"}, "\tCFG.CNF", "\tcfg.cnf"},
      // The joined form is the line as typed, for a report to show: it keeps what follows.
      {"a carriage return ends the tail", {"a\rb", "c"}, "A", "a\rb c"},
      {"only a-z change", {"\x82z@[`{Z9"}, "\x82Z@[`{Z9", "\x82z@[`{Z9"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CommandTail(c.arguments), c.expected);
    EXPECT_EQ(JoinedArguments(c.arguments), c.joined);
  }
}

TEST(CommandTailTest, KeepsAtMostTheLongestText) {
  const std::string huge(40000, 'a');
  const std::vector<const char*> arguments = {huge.c_str()};
  EXPECT_EQ(CommandTail(arguments), std::string(kMaxTextLength, 'A'));
}

}  // namespace
}  // namespace quentix::files
