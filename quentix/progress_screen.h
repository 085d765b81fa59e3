#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "files/text.h"
#include "quentix/bill_record.h"
#include "window/direct_video.h"

namespace quentix {

// The board's name and telephone lines, the main window's title.
inline constexpr std::string_view kBanner = "Hollowmere BBS (555)555-0100 \xFE Voice (555)555-0199";

// The line under the banner, inside the main window.
inline constexpr std::string_view kHeaderLine =
    "Extraction Utility for PCBoard Version 14.5a Callers Log";

// The thirteen arguments of one DrawWindow call, as the screen tables hold them.
struct WindowLayout {
  std::int16_t row1, col1, row2, col2, frame, fore, back, explode, shadow, title_color;
  std::string_view title;
  std::int16_t page, fast_write;
};

// The display of a normal run: the main window with its labelled boxes, every call's values
// in them, and the completion window that waits for a key.
class ProgressScreen {
 public:
  ProgressScreen(console::Console& console, window::DirectVideo& video);

  // Clears the whole screen in the colours in force at start.
  void PrepareScreen();
  // Draws the main window, the header line and the seven labelled boxes.
  void DrawProgressScreen();
  // Writes one call's values into the boxes. Each value but the name is padded with blanks to
  // the length the same field had in the call before, so no tail of a longer value stays.
  // Then, with the call whole on the screen, the console may show a frame. Flattened: it runs
  // for every call, and a redirected run makes a twelfth fewer instructions with the console's
  // calls inlined into it.
  [[gnu::flatten]] void ShowCall(const BillRecord& call);
  // Draws the completion window naming the node, waits for a key and clears the screen.
  void ShowCompletion(const Text& log_node);

 private:
  // The value fields that are padded to the previous call's length.
  enum PaddedField : std::size_t {
    kDateOnField,
    kTimeOnField,
    kNodePhoneField,
    kMinutesField,
    kDateOffField,
    kTimeOffField,
    kPaddedFieldCount
  };

  // The one set of DrawWindow arguments; DrawWindow writes back into some of them.
  struct WindowArguments {
    std::int16_t row1, col1, row2, col2, frame, fore, back, explode, shadow, title_color;
    Text title;
    std::int16_t page, fast_write;
  };

  void Draw(const WindowLayout& layout);
  void PutField(PaddedField field, int row, int col, std::string_view value);

  console::Console& console_;
  window::DirectVideo& video_;
  WindowArguments arguments_{};
  // Each field's value as the previous call wrote it, in characters, before padding.
  std::array<std::size_t, kPaddedFieldCount> previous_lengths_{};
};

}  // namespace quentix
