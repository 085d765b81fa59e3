#include "console/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "console/posix_terminal_capabilities.h"

namespace quentix::console {
namespace {

TEST(TerminalCapabilitiesTest, ColoursFromColortermOrTermAndGlyphsFromTheCharacterSet) {
  struct Case {
    const char* colorterm;
    const char* term;
    const char* codeset;
    ColorForm colors;
    GlyphForm glyphs;
  };
  const Case kCases[] = {
      // COLORTERM names 24-bit colour in either spelling, whatever TERM says.
      {"truecolor", "xterm-256color", "UTF-8", ColorForm::kTrueColor, GlyphForm::kUtf8},
      {"24bit", "xterm", "UTF-8", ColorForm::kTrueColor, GlyphForm::kUtf8},
      {"yes", "xterm", "UTF-8", ColorForm::kAnsi16, GlyphForm::kUtf8},
      // A 256-colour TERM.
      {"", "xterm-256color", "UTF-8", ColorForm::kPalette256, GlyphForm::kUtf8},
      {"", "screen-256color", "utf8", ColorForm::kPalette256, GlyphForm::kUtf8},
      // Anything else: the 16 ANSI colours.
      {"", "xterm", "UTF-8", ColorForm::kAnsi16, GlyphForm::kUtf8},
      {"", "", "", ColorForm::kAnsi16, GlyphForm::kAscii},
      // Character sets that are not UTF-8.
      {"", "linux", "ANSI_X3.4-1968", ColorForm::kAnsi16, GlyphForm::kAscii},
      {"", "vt220", "ISO-8859-1", ColorForm::kAnsi16, GlyphForm::kAscii},
      {"", "xterm", "UTF-16", ColorForm::kAnsi16, GlyphForm::kAscii},
      {"", "xterm", "UTF-8X", ColorForm::kAnsi16, GlyphForm::kAscii},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.colorterm) + " " + c.term + " " + c.codeset);
    const TerminalCapabilities caps = CapabilitiesFrom(c.colorterm, c.term, c.codeset);
    EXPECT_EQ(caps.colors, c.colors);
    EXPECT_EQ(caps.glyphs, c.glyphs);
  }
}

TEST(TerminalCapabilitiesTest, CodesetOfALocaleName) {
  EXPECT_EQ(CodesetOfLocaleName("en_US.UTF-8"), "UTF-8");
  EXPECT_EQ(CodesetOfLocaleName("de_DE.ISO-8859-1@euro"), "ISO-8859-1");
  EXPECT_EQ(CodesetOfLocaleName("sr_RS.UTF-8@latin"), "UTF-8");
  EXPECT_EQ(CodesetOfLocaleName("C"), "");
  EXPECT_EQ(CodesetOfLocaleName("en_US"), "");
}

// Sets an environment variable for a scope, then puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(TerminalCapabilitiesTest, ReadsTheEnvironmentsLocaleAndLeavesTheProgramsAsItWas) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  {
    ScopedVariable locale("LC_ALL", "C.UTF-8");
    ScopedVariable colorterm("COLORTERM", "truecolor");
    EXPECT_EQ(ReadTerminalCapabilities(),
              (TerminalCapabilities{ColorForm::kTrueColor, GlyphForm::kUtf8}));
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
  }
  {
    // A locale that is not installed is known by its name.
    ScopedVariable locale("LC_ALL", "xx_YY.ISO-8859-1");
    ScopedVariable colorterm("COLORTERM", "");
    ScopedVariable term("TERM", "xterm-256color");
    EXPECT_EQ(ReadTerminalCapabilities(),
              (TerminalCapabilities{ColorForm::kPalette256, GlyphForm::kAscii}));
  }
}

}  // namespace
}  // namespace quentix::console
