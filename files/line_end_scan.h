#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "files/buffer_sizes.h"

namespace quentix::files {

inline constexpr char kCarriageReturn = 13;
inline constexpr char kLineFeed = 10;

// The position of the first carriage return, line feed or byte 0 at or after `from`. The bytes
// must end in a 0 followed by kScanWidth - 1 readable bytes: it stops every search, and the
// search reads up to kScanWidth bytes at a time.
inline std::size_t NextLineByte(const char* bytes, std::size_t from) {
#if defined(__SSE2__)
  // One test finds every byte up to 13, which takes in all three; the few other control bytes
  // among them are passed over one by one. A line of the log is 64 bytes with its line end, so
  // 64 bytes are looked at together.
  const __m128i thirteen = _mm_set1_epi8(kCarriageReturn);
  const auto up_to_13 = [&thirteen](const char* at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<std::uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, thirteen), block))));
  };
  static_assert(kScanWidth == 64);
  for (const char* at = bytes + from;; at += kScanWidth) {
    std::uint64_t mask =
        up_to_13(at) | up_to_13(at + 16) << 16 | up_to_13(at + 32) << 32 | up_to_13(at + 48) << 48;
    for (; mask != 0; mask &= mask - 1) {
      const auto offset = static_cast<std::size_t>(__builtin_ctzll(mask));
      const char byte = at[offset];
      if (byte == kCarriageReturn || byte == kLineFeed || byte == 0) return static_cast<std::size_t>(at - bytes) + offset;
    }
  }
#else
  return from + std::strcspn(bytes + from, "\r\n");
#endif
}

// The position of the first carriage return or byte 0 at or after `from`, passing over line
// feeds; adds the number of line feeds passed to `line_feeds`. The bytes must end as for
// NextLineByte. A line that lost its carriage returns is line feeds every few dozen bytes, so
// they are counted, not stopped at.
inline std::size_t NextReturnOrZero(const char* bytes, std::size_t from, std::uint64_t& line_feeds) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i carriage_return = _mm_set1_epi8(kCarriageReturn);
  const __m128i line_feed = _mm_set1_epi8(kLineFeed);
  const auto load = [](const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
  const auto stops = [&](__m128i block) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, carriage_return), _mm_cmpeq_epi8(block, zero)))));
  };
  const auto feeds = [&](__m128i block) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, line_feed))));
  };
  static_assert(kScanWidth == 64);
  for (const char* at = bytes + from;; at += kScanWidth) {
    const __m128i b0 = load(at), b1 = load(at + 16), b2 = load(at + 32), b3 = load(at + 48);
    const std::uint64_t stop = stops(b0) | stops(b1) << 16 | stops(b2) << 32 | stops(b3) << 48;
    if (stop == 0) {
      // Each match is -1 in its byte: four blocks' matches summed, negated and added up across
      // the bytes give the count.
      const __m128i matches = _mm_add_epi8(_mm_add_epi8(_mm_cmpeq_epi8(b0, line_feed), _mm_cmpeq_epi8(b1, line_feed)),
                                           _mm_add_epi8(_mm_cmpeq_epi8(b2, line_feed), _mm_cmpeq_epi8(b3, line_feed)));
      const __m128i sums = _mm_sad_epu8(_mm_sub_epi8(zero, matches), zero);
      line_feeds += static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
                    static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
      continue;
    }
    const auto offset = static_cast<unsigned>(__builtin_ctzll(stop));
    std::uint64_t before = (feeds(b0) | feeds(b1) << 16 | feeds(b2) << 32 | feeds(b3) << 48) &
                           ((std::uint64_t{1} << offset) - 1);
    for (; before != 0; before &= before - 1) ++line_feeds;
    return static_cast<std::size_t>(at - bytes) + offset;
  }
#else
  std::size_t at = from;
  for (; bytes[at] != kCarriageReturn && bytes[at] != 0; ++at) {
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
