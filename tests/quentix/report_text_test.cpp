/*
 * Pins how text is made printable, with an optional length limit, and how a word is quoted for use
 * in a shell command.
 */
#include "quentix/report_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quentix {
namespace {

TEST(PrintableTest, ShowsControlAndNonUtf8BytesAsCatDashVDoes) {
  struct Case {
    std::string_view name;
    std::string_view bytes;
    std::string_view shown;
  };
  // A byte from 0x80 up that is not shown as it is becomes M- and then the byte less 0x80: 0x9b
  // leaves 0x1b, hence M-^[.
  constexpr Case kCases[] = {
      {"a DOS path", "examples\\CALLER1", "examples\\CALLER1"},
      {"line ends", "A\r\nB", "A^M^JB"},
      {"escape sequence", "\x1b[2J\x1b]0;x\x07", "^[[2J^[]0;x^G"},
      {"DEL and byte 0", std::string_view("\x7f\0", 2), "^?^@"},
      {"UTF-8 letters", "j\xc3\xb6rg \xe2\x82\xac", "j\xc3\xb6rg \xe2\x82\xac"},
      // C1 controls, as characters or raw bytes, would act on some terminals.
      {"C1 control as UTF-8", "\xc2\x9b", "M-BM-^["},
      {"raw C1 byte", "\x9b" "1m", "M-^[1m"},
      {"code page 437 letters", "\x82t\xe9", "M-^BtM-i"},
      {"overlong UTF-8", "\xc0\xaf", "M-@M-/"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Printable(c.bytes), c.shown);
  }
}

TEST(PrintableTest, LeavesOutWhatPassesTheLimit) {
  // Of 200 bytes 160 stay and the dots come on top; exactly 160 bytes are not cut.
  EXPECT_EQ(Printable(std::string(200, 'a'), 160), std::string(160, 'a') + "...");
  EXPECT_EQ(Printable(std::string(160, 'a'), 160), std::string(160, 'a'));
}

TEST(ShellWordTest, QuotesOnlyWhatAShellWouldTakeApart) {
  EXPECT_EQ(ShellWord("/home/op/BILL.DAT"), "/home/op/BILL.DAT");
  EXPECT_EQ(ShellWord("555-0100"), "555-0100");
  EXPECT_EQ(ShellWord("Node 1"), "'Node 1'");
  EXPECT_EQ(ShellWord("examples\\CALLER1"), "'examples\\CALLER1'");
  // A single quote cannot stand inside single quotes, so the word closes them, adds an escaped
  // quote and opens them again.
  EXPECT_EQ(ShellWord("it's $HOME"), "'it'\\''s $HOME'");
  EXPECT_EQ(ShellWord(""), "''");
}

}  // namespace
}  // namespace quentix
