#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/text_screen.h"

namespace quentix::console {

// Stores the glyphs, then `blanks` blanks, into the cells from `cells` on, all in `attr`. The
// texts of the progress screen are 3 to 25 characters: eight cells at a time are made from eight
// bytes and stored in one move, the last eight overlapping the ones before, and shorter runs
// take two overlapping moves of four, so a text costs a few moves whatever its length. A shown
// run stores every call's cells, not only the frames': cell by cell, it makes an eighth more
// instructions.
inline void StoreCellRun(Cell* cells, std::string_view glyphs, std::size_t blanks, Attribute attr) {
#if defined(__SSE2__)
  static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0 && offsetof(Cell, attr) == 1);
  const __m128i attrs = _mm_set1_epi8(static_cast<char>(attr));
  // Eight cells from eight bytes at `from`, or four from four.
  const auto eight = [&attrs](Cell* to, const char* from) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, attrs));
  };
  const auto four = [&attrs](Cell* to, const char* from) {
    std::int32_t word;
    std::memcpy(&word, from, 4);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), attrs));
  };
  const char* const bytes = glyphs.data();
  const std::size_t size = glyphs.size();
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8) eight(cells + at, bytes + at);
    eight(cells + size - 8, bytes + size - 8);
  } else if (size >= 4) {
    four(cells, bytes);
    four(cells + size - 4, bytes + size - 4);
  } else {
    for (std::size_t at = 0; at < size; ++at) cells[at] = Cell{static_cast<std::uint8_t>(bytes[at]), attr};
  }
  Cell* const blank_cells = cells + size;
  if (blanks >= 4) {
    const __m128i blank_pairs = _mm_unpacklo_epi8(_mm_set1_epi8(' '), attrs);
    const auto store = [&blank_pairs, blanks](Cell* to) {
      if (blanks >= 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), blank_pairs);
      } else {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to), blank_pairs);
      }
    };
    const std::size_t width = blanks >= 8 ? 8 : 4;
    for (std::size_t at = 0; at + width < blanks; at += width) store(blank_cells + at);
    store(blank_cells + blanks - width);
  } else {
    for (std::size_t at = 0; at < blanks; ++at) blank_cells[at] = Cell{32, attr};
  }
#else
  for (std::size_t at = 0; at < glyphs.size(); ++at) cells[at] = Cell{static_cast<std::uint8_t>(glyphs[at]), attr};
  for (std::size_t at = 0; at < blanks; ++at) cells[glyphs.size() + at] = Cell{32, attr};
#endif
}

}  // namespace quentix::console
