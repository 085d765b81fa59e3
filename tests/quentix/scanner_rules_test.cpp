/*
 * Pins down two column rules for single log lines, without files or a scan: how MinutesUsedOf
 * reads the count after the marker, and how CallerNameOf cuts out the name. Tables of named cases
 * cover the column limits, and each case is traced by its name so that a failure points to its
 * row. Counts that cannot be held or read end in a failure kind instead of a value.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "quentix/scanner.h"
#include "quentix/text_operations.h"
#include "tests/support/failure_matchers.h"

namespace quentix {
namespace {

TEST(MinutesTest, ReadsColumns21To23AndTheDigitsAfterThem) {
  struct Case {
    std::string_view name;
    std::string_view from_column_20;  // column 20 onward of a line beginning with the marker
    int expected;
  };
  // The marker fills columns 1 to 19, so the first character of each text is column 20 and the
  // count starts with the second. In " 12x5" columns 21 to 23 hold "12x", which is no run of three
  // digits, so the 5 in column 24 is not joined on and the result is 12.
  constexpr Case kCases[] = {
      {"one digit, line ends after column 21", " 5", 5},
      {"blank then two digits", "  12", 12},
      {"three digits", " 123", 123},
      {"nothing after the marker", "", 0},
      {"line ends at column 20", " ", 0},
      {"three blanks", "    ", 0},
      {"blank between digits", " 1 2", 12},
      {"letter after two digits", " 12x", 12},
      {"letters", " abc", 0},
      {"hyphen-minus then 3", " -3", -3},
      {"1.5 rounds up", " 1.5", 2},
      {"2.5 rounds to even", " 2.5", 2},
      {"0.5 rounds to even", " 0.5", 0},
      {"column 20 is not read", "7 5", 5},
      {"a blank after column 23 ends the count", " 123 4", 123},
      {"a letter after column 23 ends the count", " 123x4", 123},
      // A thousand minutes or more: the digits after column 23 belong to the count.
      {"four digits", " 1234", 1234},
      {"five digits", " 12345", 12345},
      {"four digits then text", " 1024 min", 1024},
      {"letter in the three columns, digit after", " 12x5", 12},
      {"four digits, the most read without rounding", " 9999", 9999},
      {"leading zeros", " 00123", 123},
      {"tab between digits", " 1\t2", 12},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MinutesUsedOf(std::string("      Minutes Used:").append(c.from_column_20)), c.expected);
  }
}

TEST(MinutesTest, CountOutsideSixteenBitsIsOverflow) {
  // "9E9" fits in the three columns and is read as an exponent, so even a short field can
  // overflow.
  EXPECT_FAILURE(MinutesUsedOf("      Minutes Used: 9E9"), FailureKind::kOverflow);
  EXPECT_FAILURE(MinutesUsedOf("      Minutes Used: 32768"), FailureKind::kOverflow);
  EXPECT_EQ(MinutesUsedOf("      Minutes Used: 32767"), 32767);
}

TEST(MinutesTest, MisfittingTypeCharacterIsTypeMismatch) {
  // The percent sign marks an integer, which .5 is not; 12% passes.
  EXPECT_FAILURE(MinutesUsedOf("      Minutes Used: .5%"), FailureKind::kTypeMismatch);
  EXPECT_EQ(MinutesUsedOf("      Minutes Used: 12%"), 12);
}

TEST(CallerNameTest, TakesTheNameBeforeTheParenthesis) {
  struct Case {
    std::string_view name;
    std::string_view line;
    std::string_view expected;
  };
  // The name starts in column 22 and loses the character just before the parenthesis, normally a
  // blank: "AB(" gives "A". Without a parenthesis in columns 23 to 47 the name is cut at 24
  // characters, columns 22 to 45.
  constexpr Case kCases[] = {
      {"name, blank, parenthesis",
       "11-02-93 (19:41) (2) MARTHA QUILLEN (14400E) (G) BEAVER FALLS, PA", "MARTHA QUILLEN"},
      {"line of 21 characters", "11-02-93 (19:41) (2) ", ""},
      {"line of 18 characters", "11-02-93 (19:41) (", ""},
      {"parenthesis at column 23", "11-02-93 (19:41) (2) X(2400)", ""},
      {"parenthesis at column 24", "11-02-93 (19:41) (2) AB(2400)", "A"},
      {"column 22 is never examined",
       "11-02-93 (19:41) (2) (NO PARENTHESIS AFTER THIS ONE", "(NO PARENTHESIS AFTER TH"},
      {"no parenthesis on a 60-character line",
       "11-02-93 (19:41) (2) BARTHOLOMEW FITZWILLIAMSON ON 2400 BAUD", "BARTHOLOMEW FITZWILLIAMS"},
      {"first parenthesis at column 47",
       "11-02-93 (19:41) (2) ABCDEFGHIJKLMNOPQRSTUVWXY(Z)", "ABCDEFGHIJKLMNOPQRSTUVWX"},
      {"first parenthesis at column 46",
       "11-02-93 (19:41) (2) ABCDEFGHIJKLMNOPQRSTUVWX(Z)", "ABCDEFGHIJKLMNOPQRSTUVW"},
      {"parenthesis only past column 47",
       "11-02-93 (19:41) (2) ABCDEFGHIJKLMNOPQRSTUVWXYZ(Z)", "ABCDEFGHIJKLMNOPQRSTUVWX"},
      {"short line without parenthesis", "11-02-93 (19:41) (2) JO", "JO"},
      {"trailing blanks stay", "11-02-93 (19:41) (2) JO   (2400)", "JO  "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CallerNameOf(c.line), c.expected);
  }
  // The first "(" at every column from 23 to 47, after a name of "N"s and before another.
  for (std::size_t names = 1; names <= 25; ++names) {
    const std::string line = "11-02-93 (19:41) (2) " + std::string(names, 'N') + "(2400) (G)";
    SCOPED_TRACE(line);
    // With 25 letters the parenthesis is in column 47 and 24 letters remain, the same length as
    // the cut without a parenthesis.
    EXPECT_EQ(CallerNameOf(line), std::string(names - 1, 'N'));
  }
}

}  // namespace
}  // namespace quentix
