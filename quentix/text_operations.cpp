#include "quentix/text_operations.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

#include "files/failure.h"

namespace quentix {
namespace {

// At most this many bytes of a text are examined for a number.
constexpr std::size_t kMaxExaminedBytes = 255;
// Digits after this many significant ones only scale the value.
constexpr int kMaxSignificantDigits = 18;
// An exponent is read no further than this; anything larger is already out of range.
constexpr int kExponentCeiling = 100000;

// Up to 15 digits and a power of ten up to 22 are exact doubles (the common, quick case).
constexpr int kExactDigits = 15;
constexpr int kExactPowers = 22;
constexpr std::array<double, kExactPowers + 1> kPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsLeadingBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of c as a digit of the base, or -1.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  }
  return value < base ? value : -1;
}

// Checks a type character that directly follows a number; other bytes are simply not read.
void CheckTypeCharacter(char c, bool integer_form, double value) {
  if (c == '%') {
    if (!integer_form || value < -32768.0 || value > 32767.0) {
      RaiseFailure(FailureKind::kTypeMismatch);
    }
  } else if (c == '&') {
    if (!integer_form || value < -2147483648.0 || value > 2147483647.0) {
      RaiseFailure(FailureKind::kTypeMismatch);
    }
  }
}

// A number after "&": hexadecimal after H, octal after O or directly; no blanks are skipped.
double BasedValue(std::string_view text, std::size_t pos) {
  int base = 8;
  if (pos < text.size() && (text[pos] == 'H' || text[pos] == 'h')) {
    base = 16;
    ++pos;
  } else if (pos < text.size() && (text[pos] == 'O' || text[pos] == 'o')) {
    ++pos;
  }
  std::uint64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    int digit = DigitValue(text[pos], base);
    if (digit < 0) break;
    magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (magnitude > 0xFFFFFFFFu) RaiseFailure(FailureKind::kOverflow);
  }
  // A value that fits in 16 bits is a signed 16-bit number, a larger one a signed 32-bit number.
  double value = 0.0;
  if (magnitude <= 0xFFFFu) {
    value = static_cast<double>(static_cast<std::int16_t>(static_cast<std::uint16_t>(magnitude)));
  } else {
    value = static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude)));
  }
  if (pos < text.size()) CheckTypeCharacter(text[pos], true, value);
  return value;
}

// A decimal number; blanks are skipped wherever they stand.
double DecimalValue(std::string_view text, std::size_t pos) {
  auto peek = [&]() -> char {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    return pos < text.size() ? text[pos] : '\0';
  };
  auto at_end = [&]() { return pos >= text.size(); };

  bool negative = false;
  char c = peek();
  if (!at_end() && (c == '+' || c == '-')) {
    negative = c == '-';
    ++pos;
  }

  char digits[kMaxSignificantDigits];
  int digit_count = 0;
  std::uint64_t mantissa = 0;  // the kept digits as an integer
  int scale = 0;  // power of ten that the kept digits are to be multiplied by
  bool point = false;
  for (c = peek(); !at_end(); c = peek()) {
    if (IsDigit(c)) {
      if (digit_count == 0 && c == '0') {
        if (point) --scale;  // a leading zero is not significant
      } else if (digit_count < kMaxSignificantDigits) {
        digits[digit_count++] = c;
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
        if (point) --scale;
      } else if (!point) {
        ++scale;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    ++pos;
  }

  bool exponent_written = false;
  int exponent = 0;
  c = peek();
  if (!at_end() && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
    exponent_written = true;
    ++pos;
    bool exponent_negative = false;
    c = peek();
    if (!at_end() && (c == '+' || c == '-')) {
      exponent_negative = c == '-';
      ++pos;
    }
    for (c = peek(); !at_end() && IsDigit(c); c = peek()) {
      exponent = std::min(exponent * 10 + (c - '0'), kExponentCeiling);
      ++pos;
    }
    if (exponent_negative) exponent = -exponent;
  }

  double value = 0.0;
  const int total_exponent = scale + exponent;
  if (digit_count > 0 && digit_count <= kExactDigits && total_exponent >= -kExactPowers &&
      total_exponent <= kExactPowers) {
    // Both factors are exact doubles, so one multiplication or division rounds correctly.
    const auto exact = static_cast<double>(mantissa);
    const double power = kPowersOfTen[static_cast<std::size_t>(std::abs(total_exponent))];
    value = total_exponent >= 0 ? exact * power : exact / power;
    if (negative) value = -value;
  } else if (digit_count > 0) {
    char spelled[kMaxSignificantDigits + 16];
    char* end = std::copy(digits, digits + digit_count, spelled);
    *end++ = 'e';
    end = std::to_chars(end, spelled + sizeof spelled, total_exponent).ptr;
    auto [rest, error] = std::from_chars(spelled, end, value);
    if (error == std::errc::result_out_of_range) {
      // Too small for a double is zero; too large is an overflow.
      if (digit_count + total_exponent - 1 >= 0) RaiseFailure(FailureKind::kOverflow);
      value = 0.0;
    }
    if (negative) value = -value;
  }

  c = peek();
  if (!at_end()) CheckTypeCharacter(c, !point && !exponent_written, value);
  return value;
}

}  // namespace

double NumericValue(std::string_view text) {
  text = text.substr(0, std::min(text.size(), kMaxExaminedBytes));
  std::size_t pos = 0;
  while (pos < text.size() && IsLeadingBlank(text[pos])) ++pos;
  if (pos < text.size() && text[pos] == '&') return BasedValue(text, pos + 1);
  return DecimalValue(text, pos);
}

std::int16_t RoundToInteger(double x) {
  double lower = std::floor(x);
  double fraction = x - lower;
  double rounded = lower;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0)) rounded = lower + 1.0;
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) RaiseFailure(FailureKind::kOverflow);
  return static_cast<std::int16_t>(rounded);
}

}  // namespace quentix
