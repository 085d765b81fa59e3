#include "quentix/failure_screen.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quentix {
namespace {

constexpr int kRed = 4, kWhite = 15, kLightGrey = 7, kLightCyan = 11;
constexpr int kBlack = 0;

// In the rows of the configuration example the explanation starts in this column.
constexpr std::size_t kExplanationColumn = 34;

// One row of the help text, written from column 1 in its colour on black. Rows with an
// explanation have their left part filled with blanks up to the explanation column.
struct HelpRow {
  int fore;
  std::string_view left;
  std::string_view explanation;
};

constexpr std::array<HelpRow, 19> kHelpRows{{
    {kRed, "An error has accured please check your Command line to insure that it", ""},
    {kRed, "was exacuted properly, It should read as follows", ""},
    {kRed, "", ""},
    {kWhite, "    QUENTIX <file.cnf>", ""},
    {kWhite, "", ""},
    {kLightGrey, "where <file.cnf> = The name of the configuration file for Quentix", ""},
    {kLightGrey, "", ""},
    {kRed, "Quentix configuration file should look like this:", ""},
    {kRed, "", ""},
    {kWhite, "line 1:  c:\\pcb\\main\\caller1.", "=  Callers File - Path & File name"},
    {kWhite, "line 2:  c:\\Quentix\\bill.dat", "=  File created with delimited ascii"},
    {kWhite, "", "   information, this file if exists"},
    {kWhite, "", "   will be over written."},
    {kWhite, "line 3:  Node 1", "=  Number of the Node Extraction Is for"},
    {kWhite, "line 4:  555-0100", "=  Node Phone number"},
    {kWhite, "", ""},
    {kLightCyan, " Please check these things an try again!", ""},
    {kLightCyan, "", ""},
    {kLightCyan, "", ""},
}};

Text RowText(const HelpRow& row) {
  Text text(row.left);
  if (!row.explanation.empty()) {
    text.resize(kExplanationColumn - 1, ' ');
    text += row.explanation;
  }
  return text;
}

constexpr std::string_view kHitAnyKey = "Hit any key to return to system";

}  // namespace

void ShowFailureScreen(console::Console& console) {
  // Cleared before any colour is set: the screen keeps the background of the moment of failure.
  console.ClearScreen();
  std::optional<int> fore;
  for (const HelpRow& row : kHelpRows) {
    if (fore != row.fore) {
      fore = row.fore;
      console.SetColors(row.fore, kBlack);
    }
    console.PutText(RowText(row), true);
  }
  console.SetColors(kLightGrey, kBlack);
}

void ShowPlainReport(console::Console& console, int code, const Text& message, const Text& where) {
  console.SetColors(kLightGrey, kBlack);
  if (console.CursorCol() != 1) console.PutText("", true);  // start below what was written
  console.PutText("Error " + std::to_string(code) + " (" + message + ") while " + where, true);
  console.PutText(kHitAnyKey, true);
  console.WaitForKey();
}

}  // namespace quentix
