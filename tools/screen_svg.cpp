/*
 * Turns a text screen into SVG markup held in one string. ScreenToSvg walks the rows twice, first
 * for background rectangles and then for text, because SVG paints in document order and a glyph
 * must lie above the backgrounds. Both passes split a row into runs of like cells and append one
 * element per run, which keeps the markup short. Rows and columns count from 1, while picture
 * coordinates start at 0.
 */
#include "tools/screen_svg.h"

#include <array>
#include <string_view>

#include "console/cp437.h"

namespace quentix::tools {
namespace {

// The PC text colours 0-15.
constexpr std::array<std::string_view, 16> kPalette{
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

// A monospace font advances 0.6 em, so at this size a glyph is one cell wide even where
// textLength is not honoured; box-drawing glyphs then join from row to row.
constexpr std::string_view kFontSize = "16.6";
constexpr int kBaseline = 15;  // from the top of the cell

std::string_view Foreground(console::Attribute attr) { return kPalette[attr & 0x0F]; }
// Only three bits select the background, so 0x17 and 0x97 both give colour 1; bit 7 is the blink
// bit and is masked off.
std::string_view Background(console::Attribute attr) { return kPalette[(attr >> 4) & 0x07]; }

// The three markup characters are escaped because a raw one would break the XML.
void AppendGlyph(std::string& out, std::uint8_t code) {
  switch (code) {
    case '<':
      out += "&lt;";
      return;
    case '>':
      out += "&gt;";
      return;
    case '&':
      out += "&amp;";
      return;
    default:
      console::AppendGlyphUtf8(out, code);
  }
}

// Here end is the last column of the run. With background 1 across all of row 2, the result is a
// single rect at x 0, y 19, 800 wide and 19 high.
void AppendBackgrounds(std::string& out, const console::TextScreen& screen, int row) {
  const int y = (row - 1) * kCellHeight;
  for (int col = 1; col <= console::kCols;) {
    const std::string_view colour = Background(screen.At(row, col).attr);
    int end = col;
    while (end + 1 <= console::kCols && Background(screen.At(row, end + 1).attr) == colour) ++end;
    out += "<rect x=\"" + std::to_string((col - 1) * kCellWidth) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string((end - col + 1) * kCellWidth) + "\" height=\"" +
           std::to_string(kCellHeight) + "\" fill=\"" + std::string(colour) + "\"/>\n";
    col = end + 1;
  }
}

// Codes 0 and 255 are blank in code page 437, just like the space.
bool ShowsGlyph(std::uint8_t ch) { return ch != ' ' && ch != 0 && ch != 255; }

// Blanks at either end of a run are left out, so no renderer can shift the glyphs by them.
void AppendTexts(std::string& out, const console::TextScreen& screen, int row) {
  const int y = (row - 1) * kCellHeight + kBaseline;
  for (int col = 1; col <= console::kCols;) {
    const console::Attribute attr = screen.At(row, col).attr;
    int end = col;  // one past the run
    // Columns start at 1, so 0 can stand for "no glyph seen yet"; a run that keeps it emits no
    // text.
    int first = 0, last = 0;
    for (; end <= console::kCols && screen.At(row, end).attr == attr; ++end) {
      if (!ShowsGlyph(screen.At(row, end).ch)) continue;
      if (first == 0) first = end;
      last = end;
    }
    if (first != 0) {
      // For "Hi" in columns 5-6 of a longer run, x is 40 and textLength 20.
      out += "<text x=\"" + std::to_string((first - 1) * kCellWidth) + "\" y=\"" +
             std::to_string(y) + "\" textLength=\"" +
             std::to_string((last - first + 1) * kCellWidth) +
             "\" lengthAdjust=\"spacingAndGlyphs\" fill=\"" + std::string(Foreground(attr)) + "\">";
      // Blanks between the first and last glyph are written too, since they hold the later glyphs
      // in their columns.
      for (int c = first; c <= last; ++c) AppendGlyph(out, screen.At(row, c).ch);
      out += "</text>\n";
    }
    col = end;
  }
}

}  // namespace

std::string ScreenToSvg(const console::TextScreen& screen) {
  const int width = console::kCols * kCellWidth;
  const int height = console::kRows * kCellHeight;
  // xml:space="preserve" keeps consecutive blanks inside a text element; if they collapsed,
  // textLength would stretch the remaining glyphs over the wrong cells.
  std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                    "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                    std::to_string(width) + " " + std::to_string(height) +
                    "\" xml:space=\"preserve\">\n";
  out += "<g shape-rendering=\"crispEdges\">\n";
  for (int row = 1; row <= console::kRows; ++row) AppendBackgrounds(out, screen, row);
  out += "</g>\n";
  out += "<g font-family=\"'DejaVu Sans Mono', 'Courier New', monospace\" font-size=\"" +
         std::string(kFontSize) + "\">\n";
  for (int row = 1; row <= console::kRows; ++row) AppendTexts(out, screen, row);
  out += "</g>\n</svg>\n";
  return out;
}

}  // namespace quentix::tools
