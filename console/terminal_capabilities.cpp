#include "console/terminal_capabilities.h"

#include <algorithm>
#include <charconv>

namespace quentix::console {
namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return Lower(x) == Lower(y); });
}

// "UTF-8", "utf8", "UTF_8": the spellings of the one character set that takes UTF-8.
bool IsUtf8(std::string_view codeset) {
  std::string_view want = "utf8";
  for (const char c : codeset) {
    if (c == '-' || c == '_') continue;
    if (want.empty() || Lower(c) != want.front()) return false;
    want.remove_prefix(1);
  }
  return want.empty();
}

bool DeclaresTrueColor(std::string_view colorterm) {
  return SameIgnoringCase(colorterm, "truecolor") || SameIgnoringCase(colorterm, "24bit");
}

// What the terminal's terminfo name says: "xterm-256color", "screen-256color-bce" ... take the
// palette, "xterm-direct", "tmux-direct" ... take RGB. So does "xterm" itself: every xterm of the
// last 25 years, and nearly every terminal that calls itself one, takes the palette; in the 16
// ANSI colours xterm draws the values' bright white on light grey as #FFFFFF on #E5E5E5.
ColorForm FormOfTermName(std::string_view term) {
  if (term.find("-direct") != std::string_view::npos) return ColorForm::kTrueColor;
  if (term.find("256color") != std::string_view::npos || term == "xterm") return ColorForm::kPalette256;
  return ColorForm::kAnsi16;
}

// VTE (GNOME Terminal, Tilix, ...) gives its version as one number, 3600 for 0.36, the first
// that takes 24-bit colour.
bool IsVteWithTrueColor(std::string_view version) {
  int number = 0;
  const auto [end, error] = std::from_chars(version.data(), version.data() + version.size(), number);
  return error == std::errc{} && end == version.data() + version.size() && number >= 3600;
}

// What a terminal that sets variables of its own is known to take.
ColorForm FormOfKnownTerminal(const EnvironmentLookup& variable) {
  const std::string_view program = variable("TERM_PROGRAM");
  if (!variable("WT_SESSION").empty() || !variable("KONSOLE_VERSION").empty() ||
      IsVteWithTrueColor(variable("VTE_VERSION")) || program == "iTerm.app" ||
      program == "WezTerm" || program == "vscode") {
    return ColorForm::kTrueColor;
  }
  if (!variable("XTERM_VERSION").empty() || program == "Apple_Terminal") {
    return ColorForm::kPalette256;
  }
  return ColorForm::kAnsi16;
}

}  // namespace

ColorForm ColorFormFrom(const EnvironmentLookup& variable) {
  const std::string_view term = variable("TERM");
  if (term == "linux") return ColorForm::kAnsi16;
  // tmux sets TMUX and screen sets STY in the shells they start, also where TERM was changed.
  const bool in_tmux = term.starts_with("tmux") || !variable("TMUX").empty();
  const bool in_multiplexer = in_tmux || term.starts_with("screen") || !variable("STY").empty();
  if (DeclaresTrueColor(variable("COLORTERM")) && (in_tmux || !in_multiplexer)) {
    return ColorForm::kTrueColor;
  }
  if (in_multiplexer) return FormOfTermName(term);
  // The enumerators run from fewer colours to more.
  return std::max(FormOfKnownTerminal(variable), FormOfTermName(term));
}

TerminalCapabilities CapabilitiesFrom(const EnvironmentLookup& variable, std::string_view codeset) {
  return {ColorFormFrom(variable), IsUtf8(codeset) ? GlyphForm::kUtf8 : GlyphForm::kAscii};
}

std::string_view CodesetOfLocaleName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view rest = name.substr(dot + 1);
  return rest.substr(0, rest.find('@'));
}

}  // namespace quentix::console
