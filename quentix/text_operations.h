#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/failure.h"
#include "files/text.h"

namespace quentix {

// The part of text from position start (counting from 1), at most length bytes: empty when start
// lies beyond the text or length is 0. A start below 1 or a negative length is
// "Illegal function call". The result views the argument's bytes.
inline std::string_view Substring(std::string_view text, int start, int length);

// True when both texts have the same length and the same bytes; no case folding, no trimming.
inline bool TextEquals(std::string_view a, std::string_view b) { return a == b; }

// The number that the text spells: leading blanks, an optional sign, digits with one point, an
// exponent by E or D, or a based number after "&" (H hexadecimal, O or nothing octal); blanks
// inside a decimal number are skipped, the reading stops at the first byte that cannot continue
// it, and no digits give 0. A type character (# ! % &) directly after the number is taken; one
// that does not fit the number is "Type mismatch". Beyond the range of a double is "Overflow".
double NumericValue(std::string_view text);

// The nearest signed 16-bit integer, a value exactly halfway going to the even neighbour;
// outside -32768 to 32767 is "Overflow".
std::int16_t RoundToInteger(double x);

// Inline, as the scanner takes every line of the log apart with it.
inline std::string_view Substring(std::string_view text, int start, int length) {
  if (length < 0 || start < 1) RaiseFailure(FailureKind::kIllegalFunctionCall);
  auto first = static_cast<std::size_t>(start);
  if (first > text.size() || length == 0) return {};
  return text.substr(first - 1, static_cast<std::size_t>(length));
}

}  // namespace quentix
