// Terminal injection: caller names holding every byte value and escape sequences such as
// ESC [ 2 J and ESC ] 0 ; title BEL. In a pseudo-terminal the program sends none of the log's
// control bytes (only its own colour, cursor and clear sequences, and the bell a code 7 rings),
// and the emulator's screen shows the names' glyphs; so also with the bill on SCRN:.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "tests/faults/caller_log.h"
#include "tests/pty/pty_session.h"
#include "tests/pty/terminal_handed_back.h"
#include "tests/support/scoped_temp_dir.h"

namespace quentix::faults {
namespace {

using namespace std::chrono_literals;

// The console acts on these codes in a text instead of showing a glyph (bell, tab, line ends,
// home, clear, cursor moves); the others show as their glyphs.
bool ActedUpon(unsigned char byte) {
  return byte == 7 || (byte >= 9 && byte <= 13) || (byte >= 28 && byte <= 31);
}

// A log-on line whose name, columns 22-45, is the 24 given bytes (padded with blanks).
std::string LogOnLine(std::string name) {
  name.resize(24, ' ');
  return "11-02-93 (17:02) (1) " + name + " (G) SOMEWHERE, PA\r\n";
}

std::string Call(const std::string& name) {
  return LogOnLine(name) + "      Minutes Used: 9\r\n" + "11-02-93 (17:11) (1) Off Normally\r\n";
}

// The names whose glyphs can be read back: every byte but the acted-upon codes, the line end
// (13), the end of file (26), the dropped 0 and "(" (which ends a name; it stands first, in
// column 22, which the name rule never examines); ESC [ 2 J and ESC ] 0 ; among them.
std::vector<std::string> GlyphNames() {
  std::string bytes = "(\x1b[2J\x1b]0;";
  for (int b = 1; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    if (ActedUpon(byte) || byte == 26 || byte == '(') continue;
    bytes += static_cast<char>(byte);
  }
  std::vector<std::string> names;
  for (std::size_t at = 0; at < bytes.size(); at += 24) names.push_back(bytes.substr(at, 24));
  return names;
}

// A name with the acted-upon codes and a whole title sequence; and a byte 0 that is dropped.
const std::string kActingName = std::string("\x07\x09\x0a\x0b\x0c\x1c\x1d\x1e\x1f") +
                                "\x1b]0;title\x07" + std::string(1, '\0') + "X";

// What the program sent holds no byte below 32 but ESC, starting one of the renderer's CSI
// sequences (colours, cursor place, clear, cursor shown or hidden), and BEL; no DEL, no C1
// control as a byte or a character, and valid UTF-8. Answers the BEL count.
int CheckSentBytes(const std::string& out) {
  int bells = 0;
  for (std::size_t i = 0; i < out.size();) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte == 0x1B) {
      EXPECT_TRUE(i + 1 < out.size() && out[i + 1] == '[') << "ESC not starting a CSI at " << i;
      std::size_t j = i + 2;
      while (j < out.size() && (std::isdigit(static_cast<unsigned char>(out[j])) || out[j] == ';' ||
                                out[j] == '?')) {
        ++j;
      }
      EXPECT_TRUE(j < out.size() && std::string("mHJhl").find(out[j]) != std::string::npos)
          << "an escape sequence not of the renderer's kinds at " << i << ": "
          << out.substr(i + 1, std::min<std::size_t>(12, out.size() - i - 1));
      i = j + 1;
    } else if (byte == 0x07) {
      ++bells;
      ++i;
    } else if (byte < 0x80) {
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << "control byte " << int(byte) << " at " << i;
      ++i;
    } else {
      const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
      EXPECT_GT(length, 0) << "a raw byte " << int(byte) << " at " << i;
      if (length == 0 || i + static_cast<std::size_t>(length) > out.size()) return bells;
      std::uint32_t code = byte & (0x7Fu >> length);
      for (int k = 1; k < length; ++k) code = (code << 6) | (out[i + static_cast<std::size_t>(k)] & 0x3F);
      EXPECT_GE(code, 0xA0u) << "a C1 control character at " << i;
      i += static_cast<std::size_t>(length);
    }
  }
  return bells;
}

TEST(InjectionTest, LogControlBytesNeverReachTheTerminalAndNamesShowAsGlyphs) {
  const std::vector<std::string> names = GlyphNames();
  testing::ScopedTempDir dir;
  WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", "BILL.DAT"));
  std::string calls = Call(kActingName);
  for (const std::string& name : names) calls += Call(name);
  // After the Ctrl-Z nothing is read: a clear that must never act.
  const std::string after_end = std::string("\x1a") + "\x1b[2J\x1b]0;owned\x07\r\n";

  for (const std::string& shown : names) {
    SCOPED_TRACE("last name shown: " + shown);
    WriteBytes(dir.path() / "CALLER1", calls + Call(shown) + after_end);
    pty::PtyOptions options;
    options.working_dir = dir.path().string();
    // Standard error goes to a file: the warning for the line feed in a name is another test's.
    pty::PtySession session({"/bin/sh", "-c", "exec \"$0\" NODE1.CNF 2>stderr", QUENTIX_BINARY}, options);
    ASSERT_TRUE(session.WaitForText("Operation completed", 60s));

    // The name field, row 7 from column 21, shows each byte's glyph.
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const char32_t want = console::Cp437Glyph(static_cast<std::uint8_t>(shown[k]));
      EXPECT_EQ(static_cast<std::uint32_t>(session.Cell(7, 21 + static_cast<int>(k)).glyph),
                static_cast<std::uint32_t>(want))
          << "column " << 21 + k << " for byte " << int(static_cast<unsigned char>(shown[k]));
    }
    ASSERT_TRUE(session.PressKeyInKeyWait("x", 30s));
    ASSERT_TRUE(session.WaitForExit(30s));
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_TRUE(pty::TerminalHandedBack(session));

    // The acting name rang the bell for each of its two code 7s; no other bell.
    EXPECT_LE(CheckSentBytes(session.output()), 2);
  }
}

// The bill on SCRN: goes through the console like the screen's own texts: its records reach the
// terminal as glyphs, whatever bytes the names hold.
TEST(InjectionTest, ABillOnTheScreenReachesTheTerminalAsGlyphsOnly) {
  testing::ScopedTempDir dir;
  WriteBytes(dir.path() / "NODE1.CNF", Configuration("CALLER1", "SCRN:"));
  std::string calls = Call(kActingName);
  for (const std::string& name : GlyphNames()) calls += Call(name);
  WriteBytes(dir.path() / "CALLER1", calls);
  pty::PtyOptions options;
  options.working_dir = dir.path().string();
  // Standard error aside: the names' line feeds are warned of there, after the hand-back.
  pty::PtySession session({"/bin/sh", "-c", "exec \"$0\" NODE1.CNF 2>stderr", QUENTIX_BINARY}, options);
  ASSERT_TRUE(session.WaitForText("Operation completed", 60s));
  EXPECT_TRUE(session.ScreenContains("\"555-0100\",")) << "the bill's records on the screen";
  ASSERT_TRUE(session.PressKeyInKeyWait("x", 30s));
  ASSERT_TRUE(session.WaitForExit(30s));
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_TRUE(pty::TerminalHandedBack(session));
  // The acting name's two code 7s ring in its name field and in its record; no other bell.
  EXPECT_LE(CheckSentBytes(session.output()), 4);
}

}  // namespace
}  // namespace quentix::faults
