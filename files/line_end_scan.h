#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/buffer_sizes.h"
#include "files/end_of_file_mark.h"

namespace quentix::files {

inline constexpr char kCarriageReturn = 13;
inline constexpr char kLineFeed = 10;

// The position of the first carriage return, line feed, byte 0 or Ctrl-Z at or after `from`.
// The bytes must end in a 0 followed by kScanWidth - 1 readable bytes: it stops every search,
// and the search reads up to kScanWidth bytes at a time.
inline std::size_t NextLineByte(const char* bytes, std::size_t from) {
  constexpr std::uint32_t kStops = 1u << 0 | 1u << kLineFeed | 1u << kCarriageReturn | 1u << kEndOfFileMark;
#if defined(__SSE2__)
  // One test finds every byte up to 26, which takes in all four; the few other control bytes
  // among them are passed over one by one. A line of the log is 64 bytes with its line end, so
  // 64 bytes are looked at together; past them, a long line's next 64 bytes are first tested
  // as one for any such byte, by their smallest.
  const __m128i twenty_six = _mm_set1_epi8(kEndOfFileMark);
  const auto up_to_26_of = [&twenty_six](__m128i block) { return _mm_cmpeq_epi8(_mm_min_epu8(block, twenty_six), block); };
  const auto up_to_26 = [&up_to_26_of](const char* at) {
    return up_to_26_of(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
  };
  const auto mask = [](__m128i matches) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(matches)));
  };
  // The smallest byte of each of the 16 positions of 64 bytes.
  const auto smallest = [](const char* step) {
    const auto load = [step](std::size_t offset) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(step + offset)); };
    return _mm_min_epu8(_mm_min_epu8(load(0), load(16)), _mm_min_epu8(load(32), load(48)));
  };
  static_assert(kScanWidth == 64);
  for (const char* at = bytes + from;; at += kScanWidth) {
    for (std::uint64_t found = mask(up_to_26(at)) | mask(up_to_26(at + 16)) << 16 |
                               mask(up_to_26(at + 32)) << 32 | mask(up_to_26(at + 48)) << 48;
         found != 0; found &= found - 1) {
      const auto offset = static_cast<std::size_t>(__builtin_ctzll(found));
      if ((kStops >> static_cast<unsigned char>(at[offset]) & 1u) != 0) return static_cast<std::size_t>(at - bytes) + offset;
    }
    // The smallest of the next 64 bytes is above 26 for all of them to be passed.
    while (mask(up_to_26_of(smallest(at + kScanWidth))) == 0) at += kScanWidth;
  }
#else
  std::size_t at = from;
  while (static_cast<unsigned char>(bytes[at]) > kEndOfFileMark || (kStops >> static_cast<unsigned char>(bytes[at]) & 1u) == 0) ++at;
  return at;
#endif
}

// The position of the first carriage return, byte 0 or Ctrl-Z at or after `from`, passing over
// line feeds; adds the number of line feeds passed to `line_feeds`. The bytes must end as for
// NextLineByte. A line that lost its carriage returns is line feeds every few dozen bytes, so
// they are counted, not stopped at.
inline std::size_t NextReturnOrZero(const char* bytes, std::size_t from, std::uint64_t& line_feeds) {
  constexpr std::uint32_t kStops = 1u << 0 | 1u << kCarriageReturn | 1u << kEndOfFileMark;
#if defined(__SSE2__)
  // As in NextLineByte, one test finds the bytes up to 26 but for the line feeds, which are
  // counted, and the other control bytes among them are passed over one by one.
  const __m128i zero = _mm_setzero_si128();
  const __m128i twenty_six = _mm_set1_epi8(kEndOfFileMark);
  const __m128i line_feed = _mm_set1_epi8(kLineFeed);
  const auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  const auto others_up_to_26 = [&twenty_six](__m128i block, __m128i feeds) {
    return _mm_andnot_si128(feeds, _mm_cmpeq_epi8(_mm_min_epu8(block, twenty_six), block));
  };
  const auto mask = [](__m128i matches) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(matches)));
  };
  // The line feeds of the 64-byte steps passed whole, added up in two 64-bit halves.
  __m128i counted = zero;
  static_assert(kScanWidth == 64);
  for (const char* at = bytes + from;; at += kScanWidth) {
    const __m128i b0 = load(at), b1 = load(at + 16), b2 = load(at + 32), b3 = load(at + 48);
    const __m128i f0 = _mm_cmpeq_epi8(b0, line_feed), f1 = _mm_cmpeq_epi8(b1, line_feed),
                  f2 = _mm_cmpeq_epi8(b2, line_feed), f3 = _mm_cmpeq_epi8(b3, line_feed);
    // With each line feed made 255, the smallest of the 64 bytes tells whether any other byte
    // up to 26 is among them.
    const __m128i smallest = _mm_min_epu8(_mm_min_epu8(_mm_or_si128(b0, f0), _mm_or_si128(b1, f1)),
                                          _mm_min_epu8(_mm_or_si128(b2, f2), _mm_or_si128(b3, f3)));
    if (mask(_mm_cmpeq_epi8(_mm_min_epu8(smallest, twenty_six), smallest)) != 0) {
      for (std::uint64_t others = mask(others_up_to_26(b0, f0)) | mask(others_up_to_26(b1, f1)) << 16 |
                                  mask(others_up_to_26(b2, f2)) << 32 | mask(others_up_to_26(b3, f3)) << 48;
           others != 0; others &= others - 1) {
        const auto offset = static_cast<unsigned>(__builtin_ctzll(others));
        if ((kStops >> static_cast<unsigned char>(at[offset]) & 1u) == 0) continue;
        std::uint64_t before =
            (mask(f0) | mask(f1) << 16 | mask(f2) << 32 | mask(f3) << 48) & ((std::uint64_t{1} << offset) - 1);
        for (; before != 0; before &= before - 1) ++line_feeds;
        line_feeds += static_cast<std::uint64_t>(_mm_cvtsi128_si64(counted)) +
                      static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(counted, counted)));
        return static_cast<std::size_t>(at - bytes) + offset;
      }
    }
    // Each line feed is -1 in its byte: the four blocks' summed, negated and added up across
    // the bytes give their count.
    counted = _mm_add_epi64(
        counted, _mm_sad_epu8(_mm_sub_epi8(zero, _mm_add_epi8(_mm_add_epi8(f0, f1), _mm_add_epi8(f2, f3))), zero));
  }
#else
  std::size_t at = from;
  for (; static_cast<unsigned char>(bytes[at]) > kEndOfFileMark || (kStops >> static_cast<unsigned char>(bytes[at]) & 1u) == 0; ++at) {
    if (bytes[at] == kLineFeed) ++line_feeds;
  }
  return at;
#endif
}

// The position of the first byte other than 0 at or after `from`, or `end` when there is none
// before it. Looks at eight bytes at a time.
inline std::size_t PastZeroBytes(const char* bytes, std::size_t from, std::size_t end) {
  for (std::uint64_t word = 0; end - from >= sizeof word; from += sizeof word) {
    std::memcpy(&word, bytes + from, sizeof word);
    if (word != 0) break;
  }
  while (from < end && bytes[from] == 0) ++from;
  return from;
}

}  // namespace quentix::files
