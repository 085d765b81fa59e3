/*
 * Draws a framed window by printing whole lines through DirectVideo and, for a negative shadow,
 * recolouring the cells already beside it. DrawWindow settles the frame style and the rectangle of
 * each step; WindowPainter then draws that step complete, with the shadow last. The painter holds
 * references to the caller's variables, so DrawWindow resets title and shadow only after the final
 * step.
 */
#include "window/draw_window.h"

#include <array>
#include <cstddef>

namespace quentix::window {
namespace {

constexpr std::uint8_t kShadowGlyph = 176;

struct FrameStyle {
  std::uint8_t top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};

constexpr std::array<FrameStyle, 5> kFrameStyles{{
    {32, 32, 32, 32, 32, 32},
    {218, 196, 191, 179, 192, 217},
    {201, 205, 187, 186, 200, 188},
    {214, 196, 183, 186, 211, 189},
    {213, 205, 184, 179, 212, 190},
}};

// The interior of the window as drawn in one step. Held wider than 16 bits so that growing
// towards the requested sides always arrives, whatever the arguments.
struct Rect {
  int top, left, bottom, right;
};

// The width is that of the interior, so the result is two bytes longer. Width 0, which occurs in
// the first rectangle of an exploding window of even width, would give just the two end
// characters.
Text Line(std::uint8_t first, std::uint8_t fill, std::uint8_t last, int width) {
  Text line;
  line.reserve(static_cast<std::size_t>(width) + 2);
  line += static_cast<char>(first);
  line.append(static_cast<std::size_t>(width), static_cast<char>(fill));
  line += static_cast<char>(last);
  return line;
}

// Draws complete windows, one step at a time, with the caller's arguments.
class WindowPainter {
 public:
  WindowPainter(DirectVideo& video, std::int16_t& frame, std::int16_t& fore, std::int16_t& back,
                std::int16_t& shadow, std::int16_t& title_color, Text& title, std::int16_t& page,
                std::int16_t& fast_write)
      : video_(video), frame_(frame), fore_(fore), back_(back), shadow_(shadow),
        title_color_(title_color), title_(title), page_(page), fast_write_(fast_write) {}

  void DrawStep(const Rect& r) {
    // Needs a frame of 0 to 4, which DrawWindow ensures before it creates the painter; the table
    // lookup has no check of its own.
    const FrameStyle& style = kFrameStyles[static_cast<std::size_t>(frame_)];
    const int width = r.right - r.left + 1;
    std::int16_t frame_attr = 0;
    video_.ComposeAttribute(fore_, back_, frame_attr);

    Text top_line = Line(style.top_left, style.horizontal, style.top_right, width);
    Text middle_line = Line(style.vertical, 32, style.vertical, width);
    Text bottom_line = Line(style.bottom_left, style.horizontal, style.bottom_right, width);

    // The title fits when it leaves an edge character and the corner after the "]".
    if (!title_.empty() && title_.size() + 5 <= top_line.size()) {
      if (title_color_ != -1) title_colored_ = true;
      top_line.replace(1, title_.size() + 2, "[" + title_ + "]");
    }

    Print(top_line, r.top - 1, r.left - 1, frame_attr);
    // The coloured title is printed over the one already in the top line, starting one cell after
    // the "[", so the brackets keep the frame's attribute.
    if (title_colored_) {
      std::int16_t title_attr = title_color_;
      // Colour 14 on back 1 becomes attribute 30, whereas a value such as 78 is used as it is and
      // ignores back.
      if (title_color_ < 32) video_.ComposeAttribute(title_color_, back_, title_attr);
      Print(title_, r.top - 1, r.left + 1, title_attr);
    }
    for (int row = r.top; row <= r.bottom; ++row) Print(middle_line, row, r.left - 1, frame_attr);
    Print(bottom_line, r.bottom + 1, r.left - 1, frame_attr);

    if (shadow_ != 0) DrawShadow(r);
  }

 private:
  void DrawShadow(const Rect& r) {
    std::int16_t attr = shadow_;
    if (shadow_ == -1) {
      attr = 0;
    } else if (shadow_ <= -2) {
      std::int16_t dark_grey = 8;
      std::int16_t black = 0;
      video_.ComposeAttribute(dark_grey, black, attr);
    }

    if (shadow_ <= -3) {
      // The frame ends at column right + 1, so the shadow's two columns start at right + 2. They
      // reach down to row bottom + 2, one below the frame, where the second call adds the strip
      // that starts two columns in from the frame's left edge.
      Paint(r.top, r.right + 2, r.bottom + 2, r.right + 3, attr);
      Paint(r.bottom + 2, r.left + 1, r.bottom + 2, r.right + 2, attr);
    } else if (shadow_ < 0) {
      Paint(r.top, r.left - 3, r.bottom + 1, r.left - 2, attr);
      Paint(r.bottom + 2, r.left - 3, r.bottom + 2, r.right - 1, attr);
    } else {
      // A positive shadow replaces characters as well as colours, so whatever was beneath it is
      // lost. The bottom strip runs from left - 3 to right - 1, hence its length of right - left +
      // 3.
      Text side(2, static_cast<char>(kShadowGlyph));
      for (int row = r.top; row <= r.bottom + 1; ++row) Print(side, row, r.left - 3, attr);
      Text bottom(static_cast<std::size_t>(r.right - r.left + 3), static_cast<char>(kShadowGlyph));
      Print(bottom, r.bottom + 2, r.left - 3, attr);
    }
  }

  // Positions go to the video routines as 16-bit values, as the caller's arguments are.
  void Print(Text& text, int row, int col, std::int16_t attr) {
    auto r = static_cast<std::int16_t>(row);
    auto c = static_cast<std::int16_t>(col);
    video_.DirectPrint(text, r, c, attr, page_, fast_write_);
  }

  void Paint(int top, int left, int bottom, int right, std::int16_t attr) {
    auto t = static_cast<std::int16_t>(top);
    auto l = static_cast<std::int16_t>(left);
    auto b = static_cast<std::int16_t>(bottom);
    auto r = static_cast<std::int16_t>(right);
    video_.PaintBox(t, l, b, r, attr, page_, fast_write_);
  }

  DirectVideo& video_;
  std::int16_t& frame_;
  std::int16_t& fore_;
  std::int16_t& back_;
  std::int16_t& shadow_;
  std::int16_t& title_color_;
  Text& title_;
  std::int16_t& page_;
  std::int16_t& fast_write_;
  // Once a coloured title has been drawn, every later step of the same call draws it too.
  bool title_colored_ = false;
};

}  // namespace

void DrawWindow(DirectVideo& video, console::Console& console, std::int16_t& row1,
                std::int16_t& col1, std::int16_t& row2, std::int16_t& col2, std::int16_t& frame,
                std::int16_t& fore, std::int16_t& back, std::int16_t& explode,
                std::int16_t& shadow, std::int16_t& title_color, Text& title,
                std::int16_t& page, std::int16_t& fast_write) {
  // This and the three resets at the end also happen when the interior is inverted and nothing is
  // drawn.
  console.PlaceCursor({}, {}, 0);
  if (frame < 0 || frame > 4) frame = 0;

  // An inverted interior cannot be drawn; nothing is.
  if (row2 >= row1 && col2 >= col1) {
    WindowPainter painter(video, frame, fore, back, shadow, title_color, title, page, fast_write);
    if (explode == 0) {
      painter.DrawStep(Rect{row1, col1, row2, col2});
    } else {
      // A negative explode still grows the window in steps, but with a pause of 0.
      std::uint32_t pause = explode > 0 ? static_cast<std::uint32_t>(explode) : 0;
      const int half_width = (col2 - col1 + 1) / 2;
      const int half_height = (row2 - row1 + 1) / 2;
      // An odd size starts as one cell and an even size as none: columns 10 to 69 start with left
      // 40 and right 39, an empty span that the first step widens to 37-42.
      Rect r{row1 + half_height, col1 + half_width, row2 - half_height, col2 - half_width};
      do {
        // Sides move three columns but only one row per step, and each stops at its requested
        // position, so the loop ends once the slower direction arrives. In a window 60 wide and 10
        // high, the rows are complete after 5 steps and the columns after 10. A 1 by 1 interior is
        // already full size and is drawn once.
        if (col1 < r.left) {
          r.left -= 3;
          if (r.left < col1) r.left = col1;
        }
        if (col2 > r.right) {
          r.right += 3;
          if (r.right > col2) r.right = col2;
        }
        if (row1 < r.top) --r.top;
        if (row2 > r.bottom) ++r.bottom;
        painter.DrawStep(r);
        video.RetraceDelay(pause);
      } while (r.left != col1 || r.right != col2 || r.top != row1 || r.bottom != row2);
    }
  }

  // Not reached if a clock wait throws during the drawing; the caller's title, shadow and explode
  // then keep their values.
  title.clear();
  shadow = 0;
  explode = 0;
}

}  // namespace quentix::window
