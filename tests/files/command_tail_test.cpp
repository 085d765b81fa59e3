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
  };
  const Case kCases[] = {
      {"no argument", {}, ""},
      {"blanks around the path", {"   cfg.cnf  "}, "CFG.CNF  "},
      {"words joined by one blank", {"cfg.cnf", "x"}, "CFG.CNF X"},
      {"empty arguments are still joined", {"", "", "a"}, "A"},
      {"all blanks", {" ", " "}, ""},
      {"a tab is not skipped", {"\tcfg.cnf"}, "\tCFG.CNF"},
      {"a carriage return ends the tail", {"a\rb", "c"}, "A"},
      {"only a-z change", {"\x82z@[`{Z9"}, "\x82Z@[`{Z9"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CommandTail(c.arguments), c.expected);
  }
}

TEST(CommandTailTest, KeepsAtMostTheLongestText) {
  const std::string huge(40000, 'a');
  const std::vector<const char*> arguments = {huge.c_str()};
  EXPECT_EQ(CommandTail(arguments), std::string(kMaxTextLength, 'A'));
}

}  // namespace
}  // namespace quentix::files
