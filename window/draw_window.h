#pragma once

#include <cstdint>

#include "console/console.h"
#include "files/text.h"
#include "window/direct_video.h"

namespace quentix::window {

// Draws one framed window, with title, explode steps and shadow, writing back into
// Frame, Explode, Shadow and Title.
// PROVISIONAL interface, to be completed by the window module's implementation.
void DrawWindow(DirectVideo& video, console::Console& console, std::int16_t& row1,
                std::int16_t& col1, std::int16_t& row2, std::int16_t& col2, std::int16_t& frame,
                std::int16_t& fore, std::int16_t& back, std::int16_t& explode,
                std::int16_t& shadow, std::int16_t& title_color, Text& title,
                std::int16_t& page, std::int16_t& fast_write);

}  // namespace quentix::window
