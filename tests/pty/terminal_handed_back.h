#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/pty/pty_session.h"

namespace quentix::pty {

// Whether the terminal is as a program must leave it: the cursor shown (on `row` and in `col`
// where the test knows them), the terminal's own colours without blink, line mode and echo on.
//   EXPECT_TRUE(pty::TerminalHandedBack(session, 20, 1));
inline ::testing::AssertionResult TerminalHandedBack(const PtySession& session,
                                                     std::optional<int> row = std::nullopt,
                                                     std::optional<int> col = std::nullopt) {
  std::string wrong;
  const PtyCursor cursor = session.cursor();
  if (!cursor.visible) wrong += " the cursor hidden;";
  if (row && cursor.row != *row) {
    wrong += " the cursor on row " + std::to_string(cursor.row) + ", not " +
             std::to_string(*row) + ";";
  }
  if (col && cursor.col != *col) {
    wrong += " the cursor in column " + std::to_string(cursor.col) + ", not " +
             std::to_string(*col) + ";";
  }
  const PtyCell pen = session.pen();
  if (pen.fg != -1 || pen.bg != -1) {
    wrong += " colours " + std::to_string(pen.fg) + " on " + std::to_string(pen.bg) +
             " instead of the terminal's own;";
  }
  if (pen.blink) wrong += " blink on;";
  const PtyMode mode = session.mode();
  if (!mode.canonical) wrong += " line mode off;";
  if (!mode.echo) wrong += " echo off;";
  if (wrong.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "terminal not handed back:" << wrong;
}

}  // namespace quentix::pty
