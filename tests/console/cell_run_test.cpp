#include "console/cell_run.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace quentix::console {
namespace {

// Every length of text and of blanks the overlapping moves treat differently (none, under four,
// four to seven, eight, past eight and sixteen), with marked cells around the run: the run holds
// exactly its glyphs and blanks in the attribute, and no cell before or after it changes.
TEST(CellRunTest, StoresExactlyItsGlyphsAndBlanks) {
  const std::string glyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr Attribute kAttr = 0x7F;
  const Cell kMark{'#', 0x12};
  for (std::size_t size = 0; size <= 26; ++size) {
    for (std::size_t blanks = 0; blanks <= 26; ++blanks) {
      SCOPED_TRACE(std::to_string(size) + " glyphs, " + std::to_string(blanks) + " blanks");
      std::array<Cell, 80> cells;
      cells.fill(kMark);
      constexpr std::size_t kStart = 7;
      StoreCellRun(cells.data() + kStart, std::string_view(glyphs).substr(3, size), blanks, kAttr);
      for (std::size_t i = 0; i < cells.size(); ++i) {
        Cell expected = kMark;
        if (i >= kStart && i < kStart + size) expected = Cell{static_cast<std::uint8_t>(glyphs[3 + i - kStart]), kAttr};
        if (i >= kStart + size && i < kStart + size + blanks) expected = Cell{' ', kAttr};
        ASSERT_EQ(cells[i], expected) << "cell " << i;
      }
    }
  }
}

}  // namespace
}  // namespace quentix::console
