#include "quentix/progress_screen.h"

#include <algorithm>
#include <span>

#include "window/draw_window.h"

namespace quentix {
namespace {

static_assert(kBanner.size() == 50);
static_assert(kHeaderLine.size() == 56);

// Colours of the texts written through the console.
constexpr int kHeaderFore = 14, kHeaderBack = 1;  // yellow on blue
constexpr int kValueFore = 15, kValueBack = 7;    // white on light grey
constexpr int kDoneFore = 15, kDoneBack = 4;      // white on red
constexpr int kClearFore = 7, kClearBack = 0;     // light grey on black

// The nine windows, in the order they are drawn. The label boxes are double-framed, blue on
// light grey with black titles, grow from their centres without pauses and cast the dark-grey
// shadow on the left; the main window appears at once.
//   row1 col1 row2 col2 frame fore back explode shadow title_color title page fast_write
constexpr std::array<WindowLayout, 9> kWindows{{
    {4, 12, 24, 70, 2, 11, 1, 0, 0, 12, kBanner, 0, 0},
    {7, 19, 7, 65, 2, 1, 7, -1, -2, 0, "Callers name now being processed", 0, 0},
    {12, 24, 12, 35, 2, 1, 7, -1, -2, 0, "Time Used", 0, 0},
    {12, 45, 12, 55, 2, 1, 7, -1, -2, 0, "Node #", 0, 0},
    {17, 20, 17, 36, 2, 1, 7, -1, -2, 0, "Date On", 0, 0},
    {17, 45, 17, 61, 2, 1, 7, -1, -2, 0, "Time On", 0, 0},
    {22, 20, 22, 36, 2, 1, 7, -1, -2, 0, "Date Off", 0, 0},
    {22, 45, 22, 61, 2, 1, 7, -1, -2, 0, "Time Off", 0, 0},
    {15, 25, 17, 65, 2, 14, 4, -1, -2, 0, "", 0, 0},
}};
constexpr const WindowLayout& kMainWindow = kWindows.front();
constexpr std::span<const WindowLayout> kLabelBoxes(kWindows.data() + 1, 7);
constexpr const WindowLayout& kCompletionWindow = kWindows.back();

struct Position {
  int row, col;
};

constexpr Position kHeaderAt{4, 13};

// Where each value of a call is written.
constexpr Position kDateOnAt{17, 24};
constexpr Position kTimeOnAt{17, 51};
constexpr Position kNodePhoneAt{12, 45};
constexpr Position kNameAt{7, 21};
constexpr Position kMinutesAt{12, 28};
constexpr Position kDateOffAt{22, 24};
constexpr Position kTimeOffAt{22, 51};
// The name field is blanked over this many cells before each name.
constexpr int kNameCells = 25;

// The completion window's texts.
struct PlacedText {
  Position at;
  std::string_view text;
};
constexpr PlacedText kCompletedFor{{15, 28}, "Operation completed for node # "};
constexpr PlacedText kMergeLine{{16, 25}, "You may now merge the bill file into your"};
constexpr PlacedText kDatabaseLine{{17, 33}, "Callers Database software..."};

}  // namespace

ProgressScreen::ProgressScreen(console::Console& console, window::DirectVideo& video)
    : console_(console), video_(video) {}

void ProgressScreen::PrepareScreen() { console_.ClearScreen(); }

void ProgressScreen::DrawProgressScreen() {
  Draw(kMainWindow);
  console_.SetColors(kHeaderFore, kHeaderBack);
  console_.PlaceCursor(kHeaderAt.row, kHeaderAt.col);
  console_.PutText(kHeaderLine, true);
  for (const WindowLayout& box : kLabelBoxes) Draw(box);
}

void ProgressScreen::ShowCall(const BillRecord& call) {
  console_.SetColors(kValueFore, kValueBack);
  PutField(kDateOnField, kDateOnAt.row, kDateOnAt.col, call.date_on);
  PutField(kTimeOnField, kTimeOnAt.row, kTimeOnAt.col, call.time_on);
  PutField(kNodePhoneField, kNodePhoneAt.row, kNodePhoneAt.col, call.node_phone);
  console_.PlaceCursor(kNameAt.row, kNameAt.col);
  console_.PutPaddedText({}, kNameCells, true);  // the 25 blanks, as one text
  console_.PlaceCursor(kNameAt.row, kNameAt.col);
  console_.PutText(call.caller_name, true);
  const console::NumberForm minutes(call.minutes_used);
  PutField(kMinutesField, kMinutesAt.row, kMinutesAt.col, minutes.text());
  PutField(kDateOffField, kDateOffAt.row, kDateOffAt.col, call.date_off);
  PutField(kTimeOffField, kTimeOffAt.row, kTimeOffAt.col, call.time_off);
  console_.Refresh();  // never a frame inside one call's fields
}

void ProgressScreen::ShowCompletion(const Text& log_node) {
  Draw(kCompletionWindow);
  console_.SetColors(kDoneFore, kDoneBack);
  console_.PlaceCursor(kCompletedFor.at.row, kCompletedFor.at.col);
  console_.PutText(kCompletedFor.text, false);
  console_.PutText(log_node, true);
  for (const PlacedText& line : {kMergeLine, kDatabaseLine}) {
    console_.PlaceCursor(line.at.row, line.at.col);
    console_.PutText(line.text, true);
  }
  console_.WaitForKey();
  console_.SetColors(kClearFore, kClearBack);
  console_.ClearScreen();
}

// Sets all thirteen arguments afresh: DrawWindow empties the title and zeroes Explode and Shadow.
void ProgressScreen::Draw(const WindowLayout& layout) {
  WindowArguments& a = arguments_;
  a = {layout.row1,        layout.col1, layout.row2,      layout.col2,   layout.frame,
       layout.fore,        layout.back, layout.explode,   layout.shadow, layout.title_color,
       Text(layout.title), layout.page, layout.fast_write};
  window::DrawWindow(video_, console_, a.row1, a.col1, a.row2, a.col2, a.frame, a.fore, a.back,
                     a.explode, a.shadow, a.title_color, a.title, a.page, a.fast_write);
}

// Writes the value, then blanks over whatever the previous call's longer value left behind.
void ProgressScreen::PutField(PaddedField field, int row, int col, std::string_view value) {
  std::size_t& previous = previous_lengths_[field];
  const std::size_t padded = std::max(previous, value.size());
  previous = value.size();
  console_.PlaceCursor(row, col);
  console_.PutPaddedText(value, padded, true);
}

}  // namespace quentix
