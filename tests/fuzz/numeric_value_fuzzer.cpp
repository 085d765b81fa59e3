// NumericValue and RoundToInteger over arbitrary texts and doubles: never a crash; a result
// within range or the failure kind that fits; a plain decimal number read exactly; rounding
// to the nearest integer with halves to the even neighbour.
//
// Input: the text. Its first eight bytes, when there are eight, are also taken as a double
// for RoundToInteger on its own, so infinities, NaNs and huge values reach it too.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "files/failure.h"
#include "quentix/text_operations.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using quentix::Failure;
using quentix::FailureKind;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a text that is plainly a decimal number: blanks anywhere, an optional sign,
// digits with at most one point and at most 18 significant digits, an optional exponent with
// digits, then nothing or a byte that cannot continue a number (not a type character % or &)
// followed by anything. Nothing for any other text.
std::optional<double> PlainDecimal(std::string_view text) {
  if (text.size() > 255) return std::nullopt;
  std::string spelled;
  std::size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() && IsBlank(text[i])) ++i;
  };
  skip_blanks();
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) spelled += text[i++];
  int digits = 0;
  int significant = 0;
  bool point = false;
  for (skip_blanks(); i < text.size(); skip_blanks()) {
    const char c = text[i];
    if (IsDigit(c)) {
      ++digits;
      if (significant > 0 || c != '0') ++significant;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    spelled += c;
    ++i;
  }
  if (digits == 0 || significant > 18) return std::nullopt;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    spelled += 'e';
    ++i;
    skip_blanks();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) spelled += text[i++];
    int exponent_digits = 0;
    for (skip_blanks(); i < text.size() && IsDigit(text[i]); skip_blanks()) {
      spelled += text[i++];
      ++exponent_digits;
    }
    if (exponent_digits == 0 || exponent_digits > 4) return std::nullopt;
  }
  if (i < text.size()) {
    const char stop = text[i];
    if (IsDigit(stop) || std::string_view(".+-EeDd%&").find(stop) != std::string_view::npos) {
      return std::nullopt;
    }
  }
  return std::strtod(spelled.c_str(), nullptr);
}

// RoundToInteger must give the nearest integer, halves to the even one, or "Overflow" when
// that lies outside the 16-bit range.
void CheckRounding(double x) {
  std::optional<std::int16_t> rounded;
  try {
    rounded = quentix::RoundToInteger(x);
  } catch (const Failure& failure) {
    FUZZ_CHECK(failure.kind() == FailureKind::kOverflow);
  }
  if (std::isnan(x)) return;  // no nearest integer; any outcome but a crash will do
  const double nearest = std::nearbyint(x);  // the default rounding is to nearest, ties even
  const bool in_range = nearest >= -32768.0 && nearest <= 32767.0;
  FUZZ_CHECK(rounded.has_value() == in_range);
  if (rounded) FUZZ_CHECK(static_cast<double>(*rounded) == nearest);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view examined = text.substr(0, 255);

  const std::optional<double> plain = PlainDecimal(text);
  std::optional<double> value;
  try {
    value = quentix::NumericValue(text);
  } catch (const Failure& failure) {
    // A plain decimal number within a double's range is read, never refused.
    FUZZ_CHECK(!plain || !std::isfinite(*plain));
    // A type character that does not fit, or a value no double (or no based number) holds.
    if (failure.kind() == FailureKind::kTypeMismatch) {
      FUZZ_CHECK(examined.find_first_of("%&") != std::string_view::npos);
    } else {
      FUZZ_CHECK(failure.kind() == FailureKind::kOverflow);
      FUZZ_CHECK(examined.find_first_of("EeDd&") != std::string_view::npos);
    }
  }
  if (value) {
    FUZZ_CHECK(std::isfinite(*value));
    if (plain) {
      // A result too small for a double may be read as 0 or as the tiny value.
      if (std::fabs(*plain) >= std::numeric_limits<double>::min() || *plain == 0.0) {
        FUZZ_CHECK(*value == *plain);
      }
    }
    CheckRounding(*value);
  }

  if (size >= sizeof(double)) {
    double raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    CheckRounding(raw);
  }
  return 0;
}
