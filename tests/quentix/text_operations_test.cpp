/*
 * Tests the text and number primitives for their exact limits: Substring counts from 1 and clamps
 * to the text, TextEquals compares bytes, NumericValue reads a number from the front of a text,
 * and RoundToInteger brings a double into 16 bits. Text that spells no number gives 0 rather than
 * a failure. Failures are kept for illegal arguments, type characters that do not fit, and values
 * out of range, and each kind is checked by name.
 */
#include "quentix/text_operations.h"

#include <gtest/gtest.h>

#include <string_view>

#include "tests/support/failure_matchers.h"

namespace quentix {
namespace {

using namespace std::string_view_literals;

TEST(SubstringTest, ClampsToTheText) {
  struct Case {
    std::string_view text;
    int start;
    int length;
    std::string_view expected;
  };
  // A start beyond the end is legal and gives an empty text, while a length that runs over is cut:
  // from 2 for 5 in "ABC" leaves "BC".
  constexpr Case kCases[] = {
      {"ABC", 2, 5, "BC"},  {"ABC", 4, 1, ""}, {"ABC", 1, 0, ""},
      {"ABC", 3, 1, "C"},   {"ABC", 1, 3, "ABC"}, {"", 1, 1, ""},
      {"ABC", 99, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.text << " from " << c.start << " for " << c.length);
    EXPECT_EQ(Substring(c.text, c.start, c.length), c.expected);
  }
}

TEST(SubstringTest, StartBelowOneOrNegativeLengthIsIllegal) {
  EXPECT_FAILURE(Substring("ABC", 0, 1), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(Substring("ABC", -1, 1), FailureKind::kIllegalFunctionCall);
  EXPECT_FAILURE(Substring("ABC", 1, -1), FailureKind::kIllegalFunctionCall);
  // Checked before the text's length: even an empty text fails.
  EXPECT_FAILURE(Substring("", 0, 0), FailureKind::kIllegalFunctionCall);
}

TEST(TextEqualsTest, IsExactByteForByte) {
  EXPECT_TRUE(TextEquals("(", "("));
  EXPECT_TRUE(TextEquals("", ""));
  EXPECT_FALSE(TextEquals("JOHN", "JOHN "));
  EXPECT_FALSE(TextEquals("John", "JOHN"));
  // The sv suffix keeps the zero byte and what follows. As plain literals both texts would end at
  // the zero, become "A" and compare equal.
  EXPECT_FALSE(TextEquals("A\0B"sv, "A"sv));
}

TEST(NumericValueTest, ReadsTheNumberTheTextSpells) {
  struct Case {
    std::string_view text;
    double expected;
  };
  // Based numbers wrap by width: &HFFFF fills 16 bits and is -1, while &H10000 needs 32 bits and
  // is 65536. Without an H the digits are octal, so &17 is 8 + 7 = 15 and &18 stops at the 8 and
  // gives 1.
  const Case kCases[] = {
      // Decimal numbers; blanks are skipped before and inside them.
      {"  12", 12},
      {"1 2", 12},
      {"+7", 7},
      {"-7", -7},
      {"- 7", -7},
      {"\t\n12", 12},
      {"1\r2", 12},
      {"1.5E1", 15},
      {"1.5e1", 15},
      {"25D-1", 2.5},
      {"1E+2", 100},
      {".5", 0.5},
      {"0.05", 0.05},
      {"007", 7},
      {"12E", 12},
      {"12E+", 12},
      // The reading stops at the first byte that cannot continue the number.
      {"5x", 5},
      {"x5", 0},
      {"1.2.3", 1.2},
      {"3-4", 3},
      {"+-5", 0},
      {"", 0},
      {"   ", 0},
      {".", 0},
      // A carriage return is not a leading blank, so it hides a based number; a decimal number
      // skips it like any blank.
      {"\r&H10", 0},
      {"\r5", 5},
      // Only 18 significant digits count; later ones only scale the value.
      {"1234567890123456789", 1234567890123456780.0},
      {"0.1234567890123456789", 0.123456789012345678},
      // Too small for a double is zero.
      {"1E-400", 0},
      // Based numbers: 16 bits signed, larger ones 32 bits signed; no blanks inside.
      {"&HFF", 255},
      {"&hff", 255},
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&17", 15},
      {"&O17", 15},
      {"&o17", 15},
      {"&18", 1},
      {"&9", 0},
      {"&H", 0},
      {"&H F", 0},
      {"  &H10", 16},
      // Type characters after the number.
      {"5%", 5},
      {"5 %", 5},
      {"-32768%", -32768},
      {"5&", 5},
      {"5!", 5},
      {"5.5!", 5.5},
      {"5.5#", 5.5},
      {"&HFF%", 255},
      {"&H10000&", 65536},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
    // This comparison allows a few units in the last place; exact rounding is tested separately
    // below.
    EXPECT_DOUBLE_EQ(NumericValue(c.text), c.expected);
  }
}

TEST(NumericValueTest, RoundsToTheNearestDouble) {
  struct Case {
    std::string_view text;
    double expected;
  };
  // 9007199254740993 is 2^53 + 1, which no double holds, so reader and compiler have to round it
  // the same way. 4.9E-324 is the smallest double above zero.
  const Case kCases[] = {
      {"0.1", 0.1},
      {"3.14159", 3.14159},
      {"123456789012345", 123456789012345.0},
      {"1E22", 1E22},
      {"1E23", 1E23},
      {"9007199254740993", 9007199254740993.0},
      {"1234567890123456789E-5", 12345678901234.5678},
      {"1.7976931348623157E308", 1.7976931348623157E308},
      {"4.9E-324", 4.9E-324},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    // Plain equality, so an error of one unit in the last place fails.
    EXPECT_EQ(NumericValue(c.text), c.expected);
  }
}

TEST(NumericValueTest, LooksAtNoMoreThan255Bytes) {
  std::string text(254, ' ');
  // Byte 255 is the 1 and byte 256 the 2, so only the 1 is read.
  text += "12";
  EXPECT_EQ(NumericValue(text), 1);
  text = std::string(255, ' ') + "5";
  EXPECT_EQ(NumericValue(text), 0);
  // A type character beyond the limit is not looked at.
  text = std::string(254, ' ') + "5.5%";
  // Within the limit the text ends at the 5. Read in full, 5.5% would be a type mismatch.
  EXPECT_EQ(NumericValue(text), 5);
}

TEST(NumericValueTest, TypeCharacterThatDoesNotFitIsTypeMismatch) {
  // The spelling counts as well as the value: 1E2% and 1.0& are whole numbers in range, but an
  // exponent or a point rules out the integer types.
  for (std::string_view text : {"5.5%", "1E2%", "12E%", "32768%", "-32769%", "2147483648&",
                                "1.0&", "&H10000%"}) {
    SCOPED_TRACE(text);
    EXPECT_FAILURE(NumericValue(text), FailureKind::kTypeMismatch);
  }
  EXPECT_EQ(NumericValue("2147483647&"), 2147483647.0);
}

TEST(NumericValueTest, BeyondTheRangeIsOverflow) {
  EXPECT_FAILURE(NumericValue("1E400"), FailureKind::kOverflow);
  // The exponent itself is too large for a 32-bit integer, and still has to end as an overflow.
  EXPECT_FAILURE(NumericValue("-1E99999999999"), FailureKind::kOverflow);
  EXPECT_FAILURE(NumericValue("&H100000000"), FailureKind::kOverflow);
  EXPECT_EQ(NumericValue("1E308"), 1E308);
}

TEST(RoundToIntegerTest, RoundsHalvesToEven) {
  struct Case {
    double x;
    int expected;
  };
  // -32768.5 lies halfway between -32768 and -32769 and goes to the even one, which is just in
  // range.
  constexpr Case kCases[] = {
      {2.5, 2},          {3.5, 4},          {-2.5, -2},         {-3.5, -4},   {0.5, 0},
      {1.5, 2},          {2.4999, 2},       {2.5001, 3},        {-0.4, 0},    {0, 0},
      {32767.4, 32767},  {-32768.5, -32768}, {-32768.4, -32768}, {12, 12},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(RoundToInteger(c.x), c.expected);
  }
}

TEST(RoundToIntegerTest, OutsideSixteenBitsIsOverflow) {
  // The range applies after rounding: 32767.5 goes to the even 32768 and fails, although 32767.4
  // passes. Values such as 1E308 fit no int at all, so they have to be caught before the
  // conversion, which would be undefined.
  for (double x : {32767.5, 32768.0, -32768.6, -32769.0, 9E9, -9E9, 1E308}) {
    SCOPED_TRACE(x);
    EXPECT_FAILURE(RoundToInteger(x), FailureKind::kOverflow);
  }
}

}  // namespace
}  // namespace quentix
