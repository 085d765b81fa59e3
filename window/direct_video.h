#pragma once

#include <cstdint>

#include "console/text_screen.h"
#include "files/text.h"
#include "window/display_clock.h"

namespace quentix::window {

// The direct video routines: cells written straight into the TextScreen, page 0 visible.
// Every parameter is a reference, as callers of the window routine expect.
// PROVISIONAL interface, to be completed by the window module's implementation.
class DirectVideo {
 public:
  DirectVideo(console::TextScreen& screen, DisplayClock& clock);

  void ComposeAttribute(std::int16_t& fore, std::int16_t& back, std::int16_t& attribute);
  void DirectPrint(Text& text, std::int16_t& row, std::int16_t& col, std::int16_t& attribute,
                   std::int16_t& page, std::int16_t& fast_write);
  void PaintBox(std::int16_t& top, std::int16_t& left, std::int16_t& bottom, std::int16_t& right,
                std::int16_t& attribute, std::int16_t& page, std::int16_t& fast_write);
  void RetraceDelay(std::uint32_t& ticks);

 private:
  console::TextScreen& screen_;
  DisplayClock& clock_;
};

}  // namespace quentix::window
