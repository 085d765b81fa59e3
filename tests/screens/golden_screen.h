#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "console/text_screen.h"

namespace quentix::testing {

// An expected 80x25 screen, put together cell by cell from rows, columns, colours and texts.
class GoldenScreen {
 public:
  // Every cell a blank in this attribute, as a clear leaves the screen.
  explicit GoldenScreen(console::Attribute clear = 0x07) {
    Fill(1, 1, console::kRows, console::kCols, ' ', clear);
  }

  void Fill(int top, int left, int bottom, int right, std::uint8_t ch, console::Attribute attr) {
    for (int row = top; row <= bottom; ++row) {
      for (int col = left; col <= right; ++col) screen_.At(row, col) = {ch, attr};
    }
  }

  // Only the attributes change, as under a shadow.
  void Shade(int top, int left, int bottom, int right, console::Attribute attr) {
    for (int row = top; row <= bottom; ++row) {
      for (int col = left; col <= right; ++col) screen_.At(row, col).attr = attr;
    }
  }

  // The text on one row from the column on; it must fit the row.
  void Put(int row, int col, std::string_view text, console::Attribute attr) {
    for (char c : text) screen_.At(row, col++) = {static_cast<std::uint8_t>(c), attr};
  }

  // A double-lined frame on the outer rectangle around blank cells, all in one attribute.
  void DoubleFrame(int top, int left, int bottom, int right, console::Attribute attr) {
    Fill(top, left, bottom, right, ' ', attr);
    Fill(top, left + 1, top, right - 1, 205, attr);  // ═
    Fill(bottom, left + 1, bottom, right - 1, 205, attr);
    Fill(top + 1, left, bottom - 1, left, 186, attr);  // ║
    Fill(top + 1, right, bottom - 1, right, 186, attr);
    screen_.At(top, left) = {201, attr};      // ╔
    screen_.At(top, right) = {187, attr};     // ╗
    screen_.At(bottom, left) = {200, attr};   // ╚
    screen_.At(bottom, right) = {188, attr};  // ╝
  }

  const console::TextScreen& screen() const { return screen_; }

 private:
  console::TextScreen screen_;
};

// One row's characters as UTF-8, for failure messages.
inline std::string RowGlyphs(const console::TextScreen& screen, int row) {
  std::string text;
  for (int col = 1; col <= console::kCols; ++col) {
    console::AppendGlyphUtf8(text, screen.At(row, col).ch);
  }
  return text;
}

// Succeeds when every cell matches; otherwise names each differing row with both versions and
// the first differing cell of it.
inline ::testing::AssertionResult ScreensMatch(const console::TextScreen& expected,
                                               const console::TextScreen& actual) {
  std::string report;
  for (int row = 1; row <= console::kRows; ++row) {
    for (int col = 1; col <= console::kCols; ++col) {
      const console::Cell want = expected.At(row, col);
      const console::Cell got = actual.At(row, col);
      if (want == got) continue;
      char where[96];
      std::snprintf(where, sizeof where,
                    "row %d, first at column %d: expected %d/%02Xh, got %d/%02Xh\n", row, col,
                    want.ch, want.attr, got.ch, got.attr);
      report += where;
      report += "  expected |" + RowGlyphs(expected, row) + "|\n";
      report += "  actual   |" + RowGlyphs(actual, row) + "|\n";
      break;
    }
  }
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "screens differ:\n" << report;
}

}  // namespace quentix::testing
