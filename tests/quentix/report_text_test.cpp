/*
 * Checks how bytes that came from outside are made fit to print in a report. Printable keeps valid
 * UTF-8 text and spells out other bytes, PrintableCp437 turns DOS letters into UTF-8 characters,
 * and ShellWord quotes a word so that it can be pasted into a shell command.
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
  // A high byte is written as M- and then the form of the byte less 0x80: 0xE9 becomes M-i, and
  // 0x9B becomes M-^[. The explicit length of 2 keeps the zero byte, which would otherwise end the
  // string.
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

TEST(PrintableCp437Test, ShowsCodePage437LettersAsCharactersAndControlBytesInCaretForm) {
  struct Case {
    std::string_view name;
    std::string_view bytes;
    std::string_view shown;
  };
  // Some literals are split because a hex escape takes in every hex digit after it, and the B of
  // "BER" is one.
  constexpr Case kCases[] = {
      {"a DOS path", "C:\\PCB\\CALLER1", "C:\\PCB\\CALLER1"},
      {"letters", "CAF\x82\\\x81" "BER\x9a", "CAF\xc3\xa9\\\xc3\xbc" "BER\xc3\x9c"},
      {"Greek and box lines", "\xe0\xe9\xc4", "\xce\xb1\xce\x98\xe2\x94\x80"},
      {"the last code", "\xff", "\xc2\xa0"},
      {"control bytes and DEL", "A\r\x1b\x7f", "A^M^[^?"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrintableCp437(c.bytes), c.shown);
  }
  // The limit counts bytes of the path, not of what shows.
  EXPECT_EQ(PrintableCp437("\x82\x82\x82", 2), "\xc3\xa9\xc3\xa9...");
}

// A text of exactly 160 bytes stays whole; the dots mark a real cut.
TEST(PrintableTest, LeavesOutWhatPassesTheLimit) {
  EXPECT_EQ(Printable(std::string(200, 'a'), 160), std::string(160, 'a') + "...");
  EXPECT_EQ(Printable(std::string(160, 'a'), 160), std::string(160, 'a'));
}

TEST(ShellWordTest, QuotesOnlyWhatAShellWouldTakeApart) {
  EXPECT_EQ(ShellWord("/home/op/BILL.DAT"), "/home/op/BILL.DAT");
  EXPECT_EQ(ShellWord("555-0100"), "555-0100");
  EXPECT_EQ(ShellWord("Node 1"), "'Node 1'");
  EXPECT_EQ(ShellWord("examples\\CALLER1"), "'examples\\CALLER1'");
  // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote is
  // added, and the quoting opens again.
  EXPECT_EQ(ShellWord("it's $HOME"), "'it'\\''s $HOME'");
  EXPECT_EQ(ShellWord(""), "''");
}

}  // namespace
}  // namespace quentix
