#include "console/terminal_capabilities.h"

namespace quentix::console {
namespace {

// "UTF-8", "utf8", "UTF_8": the spellings of the one character set that takes UTF-8.
bool IsUtf8(std::string_view codeset) {
  std::string_view want = "utf8";
  for (const char c : codeset) {
    if (c == '-' || c == '_') continue;
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (want.empty() || lower != want.front()) return false;
    want.remove_prefix(1);
  }
  return want.empty();
}

}  // namespace

TerminalCapabilities CapabilitiesFrom(std::string_view colorterm, std::string_view term,
                                      std::string_view codeset) {
  TerminalCapabilities caps;
  if (colorterm == "truecolor" || colorterm == "24bit") {
    caps.colors = ColorForm::kTrueColor;
  } else if (term.find("256color") != std::string_view::npos) {
    caps.colors = ColorForm::kPalette256;
  }
  caps.glyphs = IsUtf8(codeset) ? GlyphForm::kUtf8 : GlyphForm::kAscii;
  return caps;
}

std::string_view CodesetOfLocaleName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view rest = name.substr(dot + 1);
  return rest.substr(0, rest.find('@'));
}

}  // namespace quentix::console
