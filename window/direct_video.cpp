/*
 * Writes characters and attributes straight into the cells of a TextScreen, optionally waiting on
 * the clock before each cell. DirectPrint and PaintBox turn a position into a linear index once,
 * then step through cells from there. The bounds check sits in the two Store methods, so a cell
 * that is dropped has still cost its tick.
 */
#include "window/direct_video.h"

namespace quentix::window {
namespace {

constexpr long kScreenColumns = 80;
constexpr long kVisibleCells = static_cast<long>(console::kCellCount);

// The cell index of (row, col) on a page, in cells from the start of video memory.
long CellIndex(std::int16_t row, std::int16_t col, std::int16_t page) {
  // Row 25, column 80 of page 0 is 24 * 80 + 79 = 1999, the last visible cell; page 1 starts at
  // 2048 and so lies wholly outside.
  return static_cast<long>(page) * DirectVideo::kPageCells + (row - 1L) * kScreenColumns +
         (col - 1L);
}

console::Attribute LowByte(std::int16_t value) { return static_cast<console::Attribute>(value & 0xFF); }

}  // namespace

DirectVideo::DirectVideo(console::TextScreen& screen, DisplayClock& clock)
    : screen_(screen), clock_(clock) {}

void DirectVideo::ComposeAttribute(std::int16_t& fore, std::int16_t& back,
                                   std::int16_t& attribute) {
  // Both inputs are copied before the result is stored, so attribute may share a variable with
  // either. Fore 30 on back 1 gives 16 + 128 + 14 = 158: blinking yellow on blue.
  const int f = fore & 0xFF;
  const int b = back & 0xFF;
  // A background of 8-15 and a blinking foreground both mean bit 7; together they still make
  // one byte, the high byte stays 0.
  attribute = static_cast<std::int16_t>((b % 16) << 4 | ((f & 0x10) != 0 ? 0x80 : 0) | f % 16);
}

void DirectVideo::DirectPrint(Text& text, std::int16_t& row, std::int16_t& col,
                              std::int16_t& attribute, std::int16_t& page,
                              std::int16_t& fast_write) {
  if (text.empty()) return;
  const bool wait = fast_write == 0;
  const console::Attribute attr = LowByte(attribute);
  long index = CellIndex(row, col, page);
  for (char c : text) {
    if (wait) clock_.WaitTicks(1);
    StoreCharacter(index++, static_cast<std::uint8_t>(c), attr);
  }
}

void DirectVideo::PaintBox(std::int16_t& top, std::int16_t& left, std::int16_t& bottom,
                           std::int16_t& right, std::int16_t& attribute, std::int16_t& page,
                           std::int16_t& fast_write) {
  // Rows 3 to 7 count as 5, and a span of exactly 256 wraps to 0 and paints nothing.
  const int rows = (bottom - top + 1) & 0xFF;
  const int cols = (right - left + 1) & 0xFF;
  const bool wait = (fast_write & 0xFF) == 0;
  const console::Attribute attr = LowByte(attribute);
  long row_start = CellIndex(top, left, page);
  for (int r = 0; r < rows; ++r, row_start += kScreenColumns) {
    for (int c = 0; c < cols; ++c) {
      if (wait) clock_.WaitTicks(1);
      StoreAttribute(row_start + c, attr);
    }
  }
}

void DirectVideo::RetraceDelay(std::uint32_t& ticks) {
  if (ticks == 0) return;
  clock_.WaitTicks(ticks);
}

void DirectVideo::StoreCharacter(long index, std::uint8_t ch, console::Attribute attr) {
  // The test must come before the cast, which would turn a negative index into a huge one.
  if (index < 0 || index >= kVisibleCells) return;
  screen_.AtIndex(static_cast<std::size_t>(index)) = console::Cell{ch, attr};
}

void DirectVideo::StoreAttribute(long index, console::Attribute attr) {
  if (index < 0 || index >= kVisibleCells) return;
  // The character stays, so text under a painted box remains readable in the new colours.
  screen_.AtIndex(static_cast<std::size_t>(index)).attr = attr;
}

}  // namespace quentix::window
