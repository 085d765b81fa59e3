/*
 * Checks which command lines are answered with a printed text and a status instead of starting a
 * run: a help option standing alone is answered, while variants of it, several words and even an
 * empty argv yield nullopt.
 */
#include "quentix/command_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "quentix/usage_text.h"

namespace quentix {
namespace {

std::optional<PrintedAnswer> Answer(std::vector<const char*> argv) {
  // The closing null is there for the callee but not counted, as in main: {"quentix", "-h"}
  // becomes three pointers with an argc of 2, and an empty list gives argc 0.
  argv.push_back(nullptr);
  return AnswerWithoutRun(static_cast<int>(argv.size() - 1), argv.data());
}

TEST(CommandOptionsTest, OnlyALoneOptionIsAnswered) {
  const std::optional<PrintedAnswer> help = Answer({"quentix", "--help"});
  ASSERT_TRUE(help.has_value());
  EXPECT_EQ(help->status, 0);
  EXPECT_EQ(help->text, UsageText());
  const std::optional<PrintedAnswer> short_help = Answer({"quentix", "-h"});
  ASSERT_TRUE(short_help.has_value());
  EXPECT_EQ(short_help->text, help->text);

  // Every other command line is a run's command tail.
  const std::vector<std::vector<const char*>> runs = {
      {},         {"quentix"},          {"quentix", "--help", "x"}, {"quentix", "-h", "-h"},
      {"quentix", "--HELP"},            {"quentix", "-H"},          {"quentix", "-help"},
      {"quentix", "--version "},        {"quentix", " --help"},     {"quentix", "--"},
      {"quentix", "--vers"},            {"quentix", "node1.cnf"},   {"quentix", "--version", "--help"},
  };
  for (const std::vector<const char*>& argv : runs) {
    // Two of the lists have no argv[1], so it is read only when the size allows.
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
    EXPECT_FALSE(Answer(argv).has_value());
  }
}

}  // namespace
}  // namespace quentix
