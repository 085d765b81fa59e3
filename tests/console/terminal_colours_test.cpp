// Colours and character sets as a real terminal emulator receives them, in each form the
// terminal's environment asks for.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"
#include "tests/console/show_script.h"
#include "tests/pty/pty_session.h"
#include "tests/support/fake_console_output.h"

namespace quentix::console {
namespace {

using namespace std::chrono_literals;

constexpr auto kTimeout = 20s;

// The VGA text-mode colours and their nearest 256-colour palette entries, PC colours 0-15.
constexpr std::array<int, 16> kVgaRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
constexpr std::array<int, 16> kPalette = {16,  19,  34,  37,  124, 127, 130, 248,
                                          240, 63,  83,  87,  203, 207, 227, 231};

int AnsiIndex(int pc_color) {
  constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[static_cast<std::size_t>(pc_color & 7)] + (pc_color & 8);
}

struct ColourForm {
  const char* name;
  std::vector<std::string> env;
  // What the emulator should hold for a PC colour: a palette index (-2 for RGB) and the RGB.
  int (*index)(int pc);
  int (*rgb)(int pc);
};

const ColourForm kForms[] = {
    {"24-bit", {"TERM=xterm-256color", "COLORTERM=truecolor"}, [](int) { return -2; },
     [](int pc) { return kVgaRgb[static_cast<std::size_t>(pc)]; }},
    {"24-bit by its other name", {"COLORTERM=24bit"}, [](int) { return -2; },
     [](int pc) { return kVgaRgb[static_cast<std::size_t>(pc)]; }},
    {"256 colours", {"TERM=xterm-256color"},
     [](int pc) { return kPalette[static_cast<std::size_t>(pc)]; }, [](int) { return -1; }},
    {"256 colours for a plain xterm", {"TERM=xterm"},
     [](int pc) { return kPalette[static_cast<std::size_t>(pc)]; }, [](int) { return -1; }},
    {"16 colours", {"TERM=xterm-16color"}, AnsiIndex, [](int) { return -1; }},
};

TEST(TerminalColoursTest, EveryAttributeReadsBackInTheFormTheTerminalTakes) {
  for (const ColourForm& form : kForms) {
    SCOPED_TRACE(form.name);
    pty::PtyOptions options;
    options.env = form.env;
    pty::PtySession session({QUENTIX_CONSOLE_DRIVER, "palette"}, options);
    ASSERT_TRUE(session.WaitForExit(kTimeout));
    ASSERT_EQ(session.exit_code(), 0);
    int misses = 0;
    for (int attr = 0; attr < 256; ++attr) {
      const int fore = attr & 0x0F;
      const int back = (attr >> 4) & 0x07;
      const pty::PtyCell got = session.Cell(attr / 16 + 1, attr % 16 + 1);
      const bool same = got.glyph == U'X' && got.fg == form.index(fore) &&
                        got.fg_rgb == form.rgb(fore) && got.bg == form.index(back) &&
                        got.bg_rgb == form.rgb(back) && got.blink == ((attr & 0x80) != 0);
      if (!same && ++misses <= 3) {
        ADD_FAILURE() << "attribute " << attr << ": fg " << got.fg << " rgb " << got.fg_rgb
                      << ", bg " << got.bg << " rgb " << got.bg_rgb << ", blink " << got.blink;
      }
    }
    EXPECT_EQ(misses, 0);
    // The palette stays on the screen after the end, handed back in the terminal's colours.
    EXPECT_EQ(session.pen().fg, -1);
    EXPECT_EQ(session.pen().bg, -1);
  }
}

// The Unicode box line the emulator draws for a character of the VT100 line-drawing set.
char32_t LineDrawingGlyph(char c) {
  constexpr std::string_view kChars = "jklmnqtuvwx";
  constexpr std::u32string_view kGlyphs = U"┘┐┌└┼─├┤┴┬│";
  const std::size_t at = kChars.find(c);
  return at == std::string_view::npos ? U'?' : kGlyphs[at];
}

TEST(TerminalCharacterSetTest, LocaleWithoutUtf8GetsAsciiOnlyWithBoxLinesFromTheLineDrawingSet) {
  // The C locale, as where no LANG is set, and a locale not installed, known by its name.
  for (const char* locale : {"LC_ALL=C", "LANG=de_DE.ISO-8859-1"}) {
    SCOPED_TRACE(locale);
    pty::PtyOptions options;
    options.env = {locale};
    // What the shell writes after the program must show as typed: the normal set is back.
    pty::PtySession session({"/bin/sh", "-c", "\"$0\" show; printf 'qx'", QUENTIX_CONSOLE_DRIVER},
                            options);
    ASSERT_TRUE(session.WaitForExit(kTimeout));
    ASSERT_EQ(session.exit_code(), 0);

    std::size_t high = 0;
    for (const char byte : session.output()) high += static_cast<unsigned char>(byte) > 127;
    EXPECT_EQ(high, 0u) << "bytes above 127";

    // Double and single lines alike as the terminal's lines; shades, blocks and letters in ASCII.
    EXPECT_TRUE(session.RowText(6).starts_with("┌──┐ │─┼.:## oO****#**><|!PS-|^v><^ Ccan+#  |"))
        << session.RowText(6);
    EXPECT_TRUE(session.RowText(10).starts_with("A<[2JB<]0;titleC ")) << session.RowText(10);

    TextScreen screen;
    testing::FakeConsoleOutput output;
    Console console(screen, output);
    testing::RunShowScript(console);
    int misses = 0;
    for (int row = 1; row <= kRows; ++row) {
      for (int col = 1; col <= kCols; ++col) {
        if (row == testing::kShowCursorRow && col >= testing::kShowCursorCol) continue;
        const AsciiGlyph want = Cp437AsciiGlyph(screen.At(row, col).ch);
        const char32_t glyph = want.line_drawing
                                   ? LineDrawingGlyph(want.byte)
                                   : static_cast<char32_t>(static_cast<unsigned char>(want.byte));
        const pty::PtyCell got = session.Cell(row, col);
        const int fg = AnsiIndex(screen.At(row, col).attr & 0x0F);
        if ((got.glyph != glyph || got.fg != fg) && ++misses <= 3) {
          ADD_FAILURE() << "(" << row << "," << col << "): U+" << std::hex
                        << static_cast<unsigned>(got.glyph) << " fg " << got.fg << ", want U+"
                        << static_cast<unsigned>(glyph) << " fg " << fg;
        }
      }
    }
    EXPECT_EQ(misses, 0);
    EXPECT_TRUE(session.RowText(testing::kShowCursorRow)
                    .substr(testing::kShowCursorCol - 1)
                    .starts_with("qx"))
        << session.RowText(testing::kShowCursorRow);
  }
}

}  // namespace
}  // namespace quentix::console
