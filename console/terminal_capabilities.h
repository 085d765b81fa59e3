#pragma once

#include <functional>
#include <string_view>

namespace quentix::console {

// How colours reach the terminal: the 16 ANSI colours (whose shades the terminal's theme
// picks), the nearest entries of the 256-colour palette, or the exact colours as 24-bit RGB.
enum class ColorForm { kAnsi16, kPalette256, kTrueColor };

// How glyphs reach the terminal: UTF-8, or bytes below 128 only, box lines through the
// terminal's line-drawing set and every other glyph as an ASCII stand-in.
enum class GlyphForm { kUtf8, kAscii };

// What the terminal is told, as far as the environment says what it takes.
struct TerminalCapabilities {
  ColorForm colors = ColorForm::kAnsi16;
  GlyphForm glyphs = GlyphForm::kUtf8;
  friend bool operator==(const TerminalCapabilities&, const TerminalCapabilities&) = default;
};

// The value of one environment variable by name; the empty view stands for an unset one.
using EnvironmentLookup = std::function<std::string_view(const char* name)>;

// The colour form the environment declares, asked of COLORTERM, TERM, TMUX, STY and the
// variables by which terminals make themselves known (WT_SESSION, KONSOLE_VERSION,
// VTE_VERSION, TERM_PROGRAM, XTERM_VERSION):
// - COLORTERM "truecolor" or "24bit": 24-bit;
// - else the richer of what a terminal known by its own variables takes and what TERM names
//   ("256color" in it, or TERM "xterm" exactly: 256; "-direct" in it: 24-bit);
// - inside tmux or GNU screen (TERM screen* or tmux*) those variables are the outer
//   terminal's, left behind in the environment, and TERM alone decides (TMUX or STY set also
//   means inside one, whatever TERM says); COLORTERM is still believed inside tmux, which
//   takes 24-bit colour itself and brings it down to what the outer terminal shows, but not
//   inside screen, which before its version 5 misreads it;
// - TERM "linux", the Linux console, is 16 whatever else is set: its 16 are the VGA colours;
// - anything else: the 16 ANSI colours.
ColorForm ColorFormFrom(const EnvironmentLookup& variable);

// The colour form as above and the glyph form of the locale's character set (as nl_langinfo
// names it, "UTF-8" or "ANSI_X3.4-1968" ...).
TerminalCapabilities CapabilitiesFrom(const EnvironmentLookup& variable, std::string_view codeset);

// The character set a locale name such as "en_US.UTF-8" or "de_DE.ISO-8859-1@euro" names,
// empty when it names none ("C", "POSIX", "en_US").
std::string_view CodesetOfLocaleName(std::string_view name);

}  // namespace quentix::console
