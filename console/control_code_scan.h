#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quentix::console {

// Whether any byte of the text is below 32, a code that may act instead of showing its glyph.
// Eight bytes at a time, the last word overlapping the one before: a word holds a byte below 32
// exactly when subtracting 32 from every byte borrows into the high bit of a byte that had it
// clear (the lowest such byte borrows from no other, and none does where all are 32 or more).
inline bool HasCodeBelow32(std::string_view text) {
  constexpr std::uint64_t kThirtyTwos = 0x2020202020202020;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  const auto below_32 = [](std::uint64_t word) {
    return ((word - kThirtyTwos) & ~word & kHighBits) != 0;
  };
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  if (size >= 8) {
    std::uint64_t word;
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      std::memcpy(&word, bytes + at, 8);
      if (below_32(word)) return true;
    }
    std::memcpy(&word, bytes + size - 8, 8);
    return below_32(word);
  }
  if (size >= 4) {
    std::uint32_t front, back;
    std::memcpy(&front, bytes, 4);
    std::memcpy(&back, bytes + size - 4, 4);
    return below_32(front | (std::uint64_t{back} << 32));
  }
  for (std::size_t at = 0; at < size; ++at) {
    if (static_cast<std::uint8_t>(bytes[at]) < 32) return true;
  }
  return false;
}

}  // namespace quentix::console
