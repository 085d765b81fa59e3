#pragma once

#include <string>

#include "console/console.h"

namespace quentix::testing {

// Where the show script leaves the console's cursor.
inline constexpr int kShowCursorRow = 20;
inline constexpr int kShowCursorCol = 33;

// A text full of control bytes and escape sequences that a caller name could hold.
inline const std::string kHostileText = std::string(
    "A\x1b[2JB\x1b]0;title\x07"
    "C\rD\x08"
    "E\x1b[31mF\x1b"
    "cG\x9b"
    "2J\x0e"
    "H\x1b[?1049h\x1b[?25h\x1b[HI\x00\x7f\x1b(0J\x1b[5n",
    63);

// Code page 437 box and shade characters, control-range glyphs and a few letters.
inline const std::string kCp437Line = std::string(
    "\xC9\xCD\xCD\xBB \xB3\xC4\xC5\xB0\xB1\xB2\xDB "
    "\x01\x02\x03\x04\x05\x06\x08\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B"
    "\x7F \x80\x9B\xE0\xE3\xF1\xFE\xFF\x00|",
    45);

// Texts in several colours, a code page 437 line and the hostile text, as the console
// driver writes them and as the tests expect them on the screen.
inline void RunShowScript(console::Console& console) {
  console.SetColors(7, 0);
  console.ClearScreen();
  console.SetColors(14, 1);
  console.PlaceCursor(2, 3);
  console.PutText("Yellow on blue", false);
  console.SetColors(28, 2);
  console.PutText(" blinking light red on green", true);
  console.SetColors(0, 7);
  console.PlaceCursor(4, 1);
  console.PutText("Black on grey", false);
  console.SetColors(15, 12);
  console.PutText(" White on red", false);
  console.SetColors(8, 0);
  console.PutText(" Dark grey", false);
  console.SetColors(3, 5);
  console.PutText(" Cyan on magenta", false);
  console.SetColors(6, 0);
  console.PutText(" Brown", false);
  console.SetColors(11, 1);
  console.PlaceCursor(6, 1);
  console.PutText(kCp437Line, true);
  console.SetColors(7, 0);
  console.PlaceCursor(10, 1);
  console.PutText(kHostileText, true);
  console.SetColors(15, 1);
  console.PlaceCursor(25, 70);
  console.PutNumber(-32768, false);
  console.PlaceCursor(kShowCursorRow, kShowCursorCol);
}

}  // namespace quentix::testing
