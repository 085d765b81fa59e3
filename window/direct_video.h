#pragma once

#include <cstdint>

#include "console/text_screen.h"
#include "files/text.h"
#include "window/display_clock.h"

namespace quentix::window {

// The direct video routines: cells written straight into the shared TextScreen, beside the
// console. The adapter is taken to be colour: page 0 is the visible screen, 80 columns to a row,
// 4096 bytes (2048 cells) to a page. Cells are addressed linearly, so a text or box that runs
// past column 80 continues on the next row; a cell that lands outside the 2000 cells of page 0
// (another page, before the first cell, past row 25) is dropped. Every parameter is a reference,
// as callers of the window routine expect. None of them moves the cursor or changes colours.
class DirectVideo {
 public:
  static constexpr int kPageCells = 2048;  // 4096 bytes of two-byte cells

  DirectVideo(console::TextScreen& screen, DisplayClock& clock);
  virtual ~DirectVideo() = default;
  DirectVideo(const DirectVideo&) = delete;
  DirectVideo& operator=(const DirectVideo&) = delete;

  // attribute = (back mod 16) * 16, bit 7 if fore has bit 4, plus (fore mod 16), from the low
  // 8 bits of each input; the high byte of the result is 0.
  void ComposeAttribute(std::int16_t& fore, std::int16_t& back, std::int16_t& attribute);
  // Stores each byte of the text as a character with the attribute's low 8 bits, from (row, col)
  // of the page on. With fast_write 0 (all 16 bits) every cell first waits one retrace tick.
  void DirectPrint(Text& text, std::int16_t& row, std::int16_t& col, std::int16_t& attribute,
                   std::int16_t& page, std::int16_t& fast_write);
  // Sets the attribute byte of every cell of the rectangle, bounds inclusive; the row and column
  // counts are held in 8 bits. With the low 8 bits of fast_write 0 every cell waits one tick.
  void PaintBox(std::int16_t& top, std::int16_t& left, std::int16_t& bottom, std::int16_t& right,
                std::int16_t& attribute, std::int16_t& page, std::int16_t& fast_write);
  // Returns after that many retrace ticks; 0 returns at once without touching the clock.
  // Virtual so that a recorder can observe the pauses between a window's explode steps.
  virtual void RetraceDelay(std::uint32_t& ticks);

 private:
  // Stores into the cell at a linear index of video memory (in cells) when it is on page 0.
  void StoreCharacter(long index, std::uint8_t ch, console::Attribute attr);
  void StoreAttribute(long index, console::Attribute attr);

  console::TextScreen& screen_;
  DisplayClock& clock_;
};

}  // namespace quentix::window
