#pragma once

#include <array>
#include <string_view>

#include "tests/screens/golden_screen.h"

// The program's screens as its layout tables describe them: window rectangles, colours and
// texts, written out here independently of the code that draws them.
namespace quentix::testing {

inline constexpr std::string_view kExpectedBanner =
    "Hollowmere BBS (555)555-0100 \xFE Voice (555)555-0199";
inline constexpr std::string_view kExpectedHeader =
    "Extraction Utility for PCBoard Version 14.5a Callers Log";

// Attributes: background in the high nibble, foreground in the low.
inline constexpr console::Attribute kMainFrame = 0x1B;   // light cyan on blue
inline constexpr console::Attribute kBannerText = 0x1C;  // light red on blue
inline constexpr console::Attribute kHeaderText = 0x1E;  // yellow on blue
inline constexpr console::Attribute kBoxFrame = 0x71;    // blue on light grey
inline constexpr console::Attribute kBoxTitle = 0x70;    // black on light grey
inline constexpr console::Attribute kValueText = 0x7F;   // white on light grey
inline constexpr console::Attribute kShadow = 0x08;      // dark grey on black
inline constexpr console::Attribute kDoneFrame = 0x4E;   // yellow on red
inline constexpr console::Attribute kDoneText = 0x4F;    // white on red

// A window with interior rows row1-row2, columns col1-col2: frame one cell outside, the title
// in brackets from column col1 of the top frame row, the left shadow of attribute 8.
struct ExpectedWindow {
  int row1, col1, row2, col2;
  std::string_view title;
};

inline void AddWindow(GoldenScreen& g, const ExpectedWindow& w, console::Attribute frame,
                      console::Attribute title, bool shadow) {
  g.DoubleFrame(w.row1 - 1, w.col1 - 1, w.row2 + 1, w.col2 + 1, frame);
  if (!w.title.empty()) {
    g.Put(w.row1 - 1, w.col1, "[", frame);
    g.Put(w.row1 - 1, w.col1 + 1, w.title, title);
    g.Put(w.row1 - 1, w.col1 + 1 + static_cast<int>(w.title.size()), "]", frame);
  }
  if (shadow) {
    // The window's outer rectangle moved one row down and two columns left, less the window.
    g.Shade(w.row1, w.col1 - 3, w.row2 + 2, w.col1 - 2, kShadow);
    g.Shade(w.row2 + 2, w.col1 - 3, w.row2 + 2, w.col2 - 1, kShadow);
  }
}

inline constexpr std::array<ExpectedWindow, 7> kExpectedBoxes{{
    {7, 19, 7, 65, "Callers name now being processed"},
    {12, 24, 12, 35, "Time Used"},
    {12, 45, 12, 55, "Node #"},
    {17, 20, 17, 36, "Date On"},
    {17, 45, 17, 61, "Time On"},
    {22, 20, 22, 36, "Date Off"},
    {22, 45, 22, 61, "Time Off"},
}};

// The progress screen as drawn, before any call: cleared 7 on 0, the main window with banner
// and header, the seven boxes with their shadows.
inline GoldenScreen ExpectedProgressScreen() {
  GoldenScreen g(0x07);
  AddWindow(g, {4, 12, 24, 70, kExpectedBanner}, kMainFrame, kBannerText, false);
  g.Put(4, 13, kExpectedHeader, kHeaderText);
  for (const ExpectedWindow& box : kExpectedBoxes) AddWindow(g, box, kBoxFrame, kBoxTitle, true);
  return g;
}

// The completion window over whatever the screen shows, its texts white on red.
inline void AddCompletion(GoldenScreen& g, std::string_view log_node) {
  AddWindow(g, {15, 25, 17, 65, ""}, kDoneFrame, kDoneFrame, true);
  g.Put(15, 28, "Operation completed for node # ", kDoneText);
  g.Put(15, 59, log_node, kDoneText);
  g.Put(16, 25, "You may now merge the bill file into your", kDoneText);
  g.Put(17, 33, "Callers Database software...", kDoneText);
}

// The nineteen rows of the help text, each in its colour on black, over a screen cleared in
// the attribute of the moment of failure.
inline GoldenScreen ExpectedFailureScreen(console::Attribute cleared) {
  constexpr console::Attribute kRed = 0x04, kWhite = 0x0F, kGrey = 0x07, kCyan = 0x0B;
  struct Row {
    int row;
    console::Attribute attr;
    std::string_view text;
  };
  static constexpr Row kRows[] = {
      {1, kRed, "An error has accured please check your Command line to insure that it"},
      {2, kRed, "was exacuted properly, It should read as follows"},
      {4, kWhite, "    QUENTIX <file.cnf>"},
      {6, kGrey, "where <file.cnf> = The name of the configuration file for Quentix"},
      {8, kRed, "Quentix configuration file should look like this:"},
      // Columns 1-33 filled with blanks, the explanation from column 34.
      {10, kWhite, "line 1:  c:\\pcb\\main\\caller1.    =  Callers File - Path & File name"},
      {11, kWhite, "line 2:  c:\\Quentix\\bill.dat     =  File created with delimited ascii"},
      {12, kWhite, "                                    information, this file if exists"},
      {13, kWhite, "                                    will be over written."},
      {14, kWhite, "line 3:  Node 1                  =  Number of the Node Extraction Is for"},
      {15, kWhite, "line 4:  555-0100                =  Node Phone number"},
      {17, kCyan, " Please check these things an try again!"},
  };
  GoldenScreen g(cleared);
  for (const Row& r : kRows) g.Put(r.row, 1, r.text, r.attr);
  return g;
}

}  // namespace quentix::testing
