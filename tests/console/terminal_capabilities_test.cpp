#include "console/terminal_capabilities.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <string>
#include <vector>

#include "console/posix_terminal_capabilities.h"
#include "tests/support/posix_scoped_environment_variable.h"

namespace quentix::console {

// Failures name the form, not its bytes.
void PrintTo(ColorForm form, std::ostream* out) {
  constexpr const char* kNames[] = {"16 ANSI colours", "256-colour palette", "24-bit"};
  *out << kNames[static_cast<int>(form)];
}

namespace {

// An environment of "NAME=value" entries, looked up as the program looks up its own.
EnvironmentLookup LookupIn(const std::vector<std::string>& env) {
  return [&env](const char* name) -> std::string_view {
    const std::string_view want(name);
    for (const std::string& entry : env) {
      if (entry.size() > want.size() && entry.starts_with(want) && entry[want.size()] == '=') {
        return std::string_view(entry).substr(want.size() + 1);
      }
    }
    return {};
  };
}

std::string Joined(const std::vector<std::string>& env) {
  std::string text;
  for (const std::string& entry : env) text += entry + " ";
  return text;
}

TEST(TerminalCapabilitiesTest, ColourFormOfEachEnvironment) {
  constexpr ColorForm k16 = ColorForm::kAnsi16;
  constexpr ColorForm k256 = ColorForm::kPalette256;
  constexpr ColorForm k24 = ColorForm::kTrueColor;
  struct Case {
    std::vector<std::string> env;
    ColorForm colors;
  };
  const Case kCases[] = {
      // COLORTERM names 24-bit colour in either spelling, whatever TERM says.
      {{"COLORTERM=truecolor", "TERM=xterm-256color"}, k24},
      {{"COLORTERM=24bit", "TERM=xterm"}, k24},
      {{"COLORTERM=TrueColor", "TERM=xterm"}, k24},
      {{"COLORTERM=yes", "TERM=vt220"}, k16},
      {{"COLORTERM=truecolour", "TERM=vt220"}, k16},
      // Terminals known by their own variables, whose TERM says less than they take.
      {{"TERM=xterm", "XTERM_VERSION=XTerm(379)"}, k256},
      {{"TERM=xterm-256color", "WT_SESSION=0b2f4f1e-9c3a-4d2e-8b7a-2f6c1d9e5a40"}, k24},
      {{"TERM=xterm-256color", "KONSOLE_VERSION=230804"}, k24},
      {{"TERM=xterm-256color", "VTE_VERSION=7006"}, k24},
      {{"TERM=xterm", "VTE_VERSION=3600"}, k24},
      {{"TERM=vt220", "VTE_VERSION=3405"}, k16},
      {{"TERM=xterm-256color", "VTE_VERSION=3405"}, k256},
      {{"TERM=vt220", "VTE_VERSION=36x0"}, k16},
      {{"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"}, k24},
      {{"TERM=xterm-256color", "TERM_PROGRAM=WezTerm"}, k24},
      {{"TERM=xterm-256color", "TERM_PROGRAM=vscode"}, k24},
      {{"TERM=xterm-256color", "TERM_PROGRAM=Apple_Terminal"}, k256},
      {{"TERM=xterm", "TERM_PROGRAM=Apple_Terminal"}, k256},
      {{"TERM=vt220", "TERM_PROGRAM=Hyper"}, k16},
      {{"TERM=xterm", "TERM_PROGRAM=Hyper"}, k256},
      // A TERM that says more than the terminal's variables is believed.
      {{"TERM=xterm-direct", "XTERM_VERSION=XTerm(379)"}, k24},
      // TERM alone.
      {{"TERM=xterm-256color"}, k256},
      {{"TERM=rxvt-unicode-256color"}, k256},
      {{"TERM=xterm-direct"}, k24},
      // TERM "xterm" exactly: every xterm takes the palette, where the 16 colours drew the
      // values white on white. Any other name says no more than 16.
      {{"TERM=xterm"}, k256},
      {{"TERM=xterm-color"}, k16},
      {{"TERM=xterm-16color"}, k16},
      {{"TERM=xterms"}, k16},
      {{"TERM=XTERM"}, k16},
      {{"TERM=vt100"}, k16},
      {{"TERM=vt220"}, k16},
      {{"TERM=ansi"}, k16},
      {{"TERM=screen"}, k16},
      {{"TERM=rxvt"}, k16},
      {{"TERM=dumb"}, k16},
      {{}, k16},
      // The Linux console's own 16 are the VGA colours, whatever else is set.
      {{"TERM=linux"}, k16},
      {{"TERM=linux", "COLORTERM=truecolor"}, k16},
      // Inside tmux or screen the outer terminal's variables are left-overs: TERM decides.
      {{"TERM=screen", "XTERM_VERSION=XTerm(379)"}, k16},
      {{"TERM=screen-256color", "WT_SESSION=0b2f4f1e-9c3a-4d2e-8b7a-2f6c1d9e5a40"}, k256},
      {{"TERM=tmux-256color", "TERM_PROGRAM=iTerm.app"}, k256},
      {{"TERM=screen", "KONSOLE_VERSION=230804", "TMUX=/tmp/tmux-1000/default,4242,0"}, k16},
      {{"TERM=tmux-direct", "TMUX=/tmp/tmux-1000/default,4242,0"}, k24},
      // TMUX or STY says so where TERM was changed inside the multiplexer.
      {{"TERM=xterm-256color", "VTE_VERSION=7006", "TMUX=/tmp/tmux-1000/default,4242,0"}, k256},
      {{"TERM=vt100", "XTERM_VERSION=XTerm(379)", "STY=4242.pts-0.host"}, k16},
      {{"TERM=xterm", "STY=4242.pts-0.host"}, k256},
      {{"TERM=xterm", "TMUX=/tmp/tmux-1000/default,4242,0"}, k256},
      // COLORTERM is believed inside tmux, which takes 24-bit colour itself, not inside screen.
      {{"TERM=screen", "COLORTERM=truecolor", "TMUX=/tmp/tmux-1000/default,4242,0"}, k24},
      {{"TERM=tmux-256color", "COLORTERM=truecolor"}, k24},
      {{"TERM=screen-256color", "COLORTERM=truecolor", "STY=4242.pts-0.host"}, k256},
      {{"TERM=screen", "COLORTERM=24bit"}, k16},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Joined(c.env));
    EXPECT_EQ(ColorFormFrom(LookupIn(c.env)), c.colors);
  }
}

TEST(TerminalCapabilitiesTest, GlyphsFromTheCharacterSet) {
  struct Case {
    const char* codeset;
    GlyphForm glyphs;
  };
  const Case kCases[] = {
      {"UTF-8", GlyphForm::kUtf8},          {"utf8", GlyphForm::kUtf8},
      {"utf_8", GlyphForm::kUtf8},          {"", GlyphForm::kAscii},
      {"ANSI_X3.4-1968", GlyphForm::kAscii}, {"ISO-8859-1", GlyphForm::kAscii},
      {"UTF-16", GlyphForm::kAscii},        {"UTF-8X", GlyphForm::kAscii},
  };
  const std::vector<std::string> env = {"TERM=xterm-256color"};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.codeset);
    EXPECT_EQ(CapabilitiesFrom(LookupIn(env), c.codeset),
              (TerminalCapabilities{ColorForm::kPalette256, c.glyphs}));
  }
}

TEST(TerminalCapabilitiesTest, CodesetOfALocaleName) {
  EXPECT_EQ(CodesetOfLocaleName("en_US.UTF-8"), "UTF-8");
  EXPECT_EQ(CodesetOfLocaleName("de_DE.ISO-8859-1@euro"), "ISO-8859-1");
  EXPECT_EQ(CodesetOfLocaleName("sr_RS.UTF-8@latin"), "UTF-8");
  EXPECT_EQ(CodesetOfLocaleName("C"), "");
  EXPECT_EQ(CodesetOfLocaleName("en_US"), "");
}

using ScopedVariable = testing::ScopedEnvironmentVariable;

TEST(TerminalCapabilitiesTest, ReadsTheEnvironmentsLocaleAndLeavesTheProgramsAsItWas) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  // None of the runner's own terminal: an empty variable counts as unset.
  ScopedVariable program("TERM_PROGRAM", "");
  ScopedVariable xterm_version("XTERM_VERSION", "");
  ScopedVariable wt("WT_SESSION", "");
  ScopedVariable konsole("KONSOLE_VERSION", "");
  ScopedVariable vte("VTE_VERSION", "");
  ScopedVariable tmux("TMUX", "");
  ScopedVariable sty("STY", "");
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
  {
    // xterm is known by the variable it sets, also where its TERM says only "vt100".
    ScopedVariable locale("LC_ALL", "C.UTF-8");
    ScopedVariable colorterm("COLORTERM", "");
    ScopedVariable term("TERM", "vt100");
    ScopedVariable xterm("XTERM_VERSION", "XTerm(379)");
    EXPECT_EQ(ReadTerminalCapabilities().colors, ColorForm::kPalette256);
  }
}

}  // namespace
}  // namespace quentix::console
