#pragma once

#include <cstdint>

#include "console/console.h"
#include "files/text.h"
#include "window/direct_video.h"

namespace quentix::window {

// Draws one window: a blank interior of rows row1-row2 and columns col1-col2 in the colours
// fore on back, a frame one cell outside it in style 0-4 (0 blank, 1 single, 2 double,
// 3 double sides, 4 double top and bottom), a title between square brackets in the top frame
// line when it is at most three shorter than the interior is wide, and a shadow one row down
// and two columns to the side (shadow > 0: character 176 in attribute `shadow` on the left;
// -1 / -2: attribute 0 / 8 on the left; -3 and below: attribute 8 on the right).
// title_color: -1 the frame's attribute, below 32 a foreground on `back`, else a whole attribute.
// A nonzero explode grows the window from its centre in complete redraws, pausing `explode`
// retrace ticks after each step when positive.
// Hides the console's cursor at entry and changes nothing else of the console. Writes back:
// title emptied, explode and shadow zeroed, a frame outside 0-4 stored as 0. An interior with
// row2 < row1 or col2 < col1 draws nothing. Page and fast_write go to every video call unchanged.
void DrawWindow(DirectVideo& video, console::Console& console, std::int16_t& row1,
                std::int16_t& col1, std::int16_t& row2, std::int16_t& col2, std::int16_t& frame,
                std::int16_t& fore, std::int16_t& back, std::int16_t& explode,
                std::int16_t& shadow, std::int16_t& title_color, Text& title,
                std::int16_t& page, std::int16_t& fast_write);

}  // namespace quentix::window
