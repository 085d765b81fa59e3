// The console, the direct video routines and DrawWindow with arbitrary arguments, and the
// presenter that shows their screen in a terminal, driven as a sequence of calls that the
// input spells. Checked after every call:
// - every call returns; the console raises only "Illegal function call", and then changes
//   nothing; the window and video routines raise nothing;
// - the console's state stays in range; DrawWindow writes back its arguments as it must,
//   leaves the console's cursor and colours alone, and writes no cell outside its window and
//   shadow; the video routines write no cell outside the text they were given;
// - no cell is ever written outside the screen's cells (the screen is a heap block of its
//   own, so AddressSanitizer sees any write past it, and standard containers check bounds);
// - what the presenter sends holds no control byte but its own escape sequences and a bell
//   that was asked for, and a real terminal emulator (libvterm) fed with it shows exactly the
//   screen's glyphs and colours.

#include <fuzzer/FuzzedDataProvider.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/cp437.h"
#include "console/presenter.h"
#include "console/text_screen.h"
#include "files/failure.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/counting_display_clock.h"
#include "tests/support/fake_console_output.h"
#include "window/direct_video.h"
#include "window/draw_window.h"

namespace {

using quentix::Failure;
using quentix::FailureKind;
using quentix::Text;
using quentix::console::Attribute;
using quentix::console::Cell;
using quentix::console::Console;
using quentix::console::CursorState;
using quentix::console::Presenter;
using quentix::console::TextScreen;

constexpr int kRows = quentix::console::kRows;
constexpr int kCols = quentix::console::kCols;
// The drawing that one DrawWindow call may cost, in cell writes, to be made in a fuzz run.
// Its cost is linear in the cells of the window and its shadow times its explode steps, so a
// larger window tells nothing new and only slows the run.
constexpr long kDrawingBudget = 200'000;

struct ConsoleState {
  int row, col, fore, back;
  bool visible;
  Attribute attr;
  bool operator==(const ConsoleState&) const = default;
};

ConsoleState StateOf(const Console& console) {
  return {console.CursorRow(), console.CursorCol(), console.ForeColor(), console.BackColor(),
          console.CursorVisible(), console.CurrentAttribute()};
}

void CheckConsoleState(const Console& console) {
  const ConsoleState s = StateOf(console);
  FUZZ_CHECK(s.row >= 1 && s.row <= kRows);
  FUZZ_CHECK(s.col >= 1 && s.col <= kCols + 1);
  FUZZ_CHECK(s.fore >= 0 && s.fore <= 31);
  FUZZ_CHECK(s.back >= 0 && s.back <= 15);
  FUZZ_CHECK(s.attr == ((s.fore & 0x0F) | ((s.back & 0x07) << 4) | ((s.fore & 0x10) << 3)));
}

std::optional<int> MaybeInt(FuzzedDataProvider& in) {
  if (!in.ConsumeBool()) return std::nullopt;
  // Mostly near the valid ranges, sometimes anything at all.
  return in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(-2, 34) : in.ConsumeIntegral<int>();
}

std::int16_t Small16(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.ConsumeIntegralInRange<std::int16_t>(-4, 84)
                          : in.ConsumeIntegral<std::int16_t>();
}

// The steps an explode takes for the interior, as the routine's rules count them.
long ExplodeSteps(long rows, long cols) {
  const long half_height = rows / 2;
  const long half_width = cols / 2;
  return std::max({half_height, (half_width + 2) / 3, 1L});
}

// Whether only the cells of a window's rectangle rows top-bottom, cols left-right changed.
bool OnlyInside(const TextScreen& before, const TextScreen& after, long top, long left,
                long bottom, long right) {
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kCols; ++col) {
      const bool inside = row >= top && row <= bottom && col >= left && col <= right;
      if (!inside && !(before.At(row, col) == after.At(row, col))) return false;
    }
  }
  return true;
}

// A terminal emulator the presenter's bytes are fed to, of the size the presenter was told.
class Terminal {
 public:
  Terminal() { Make(kRows, kCols); }
  ~Terminal() { vterm_free(vt_); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
  }
  void Feed(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  // The screen's cells within the terminal show their glyphs and colours.
  void CheckShows(const TextScreen& screen) const {
    static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int row = 1; row <= std::min(rows_, kRows); ++row) {
      for (int col = 1; col <= std::min(cols_, kCols); ++col) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(vscreen_, VTermPos{row - 1, col - 1}, &cell);
        const Cell& expected = screen.At(row, col);
        const char32_t glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
        FUZZ_CHECK(glyph == quentix::console::Cp437Glyph(expected.ch));
        FUZZ_CHECK(VTERM_COLOR_IS_INDEXED(&cell.fg) && VTERM_COLOR_IS_INDEXED(&cell.bg));
        const int fore = expected.attr & 0x0F;
        FUZZ_CHECK(cell.fg.indexed.idx == kAnsi[static_cast<std::size_t>(fore & 7)] + (fore & 8));
        FUZZ_CHECK(cell.bg.indexed.idx == kAnsi[static_cast<std::size_t>((expected.attr >> 4) & 7)]);
        FUZZ_CHECK((cell.attrs.blink != 0) == ((expected.attr & 0x80) != 0));
      }
    }
  }

  void CheckCursor(const CursorState& cursor) const {
    if (!cursor.visible) return;
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    FUZZ_CHECK(pos.row + 1 == std::min(cursor.row, rows_));
    FUZZ_CHECK(pos.col + 1 == std::min(cursor.col, cols_));
  }

 private:
  void Make(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    vt_ = vterm_new(rows, cols);
    vterm_set_utf8(vt_, 1);
    vscreen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(vscreen_, 1);
  }

  VTerm* vt_ = nullptr;
  VTermScreen* vscreen_ = nullptr;
  int rows_ = kRows;
  int cols_ = kCols;
};

// The presenter's bytes hold only CSI sequences of its own kinds, the bells asked for, and
// UTF-8 glyphs none of which is a control character.
void CheckFrameBytes(const std::string& out, int bells_asked) {
  int bells = 0;
  for (std::size_t i = 0; i < out.size();) {
    const auto byte = static_cast<unsigned char>(out[i]);
    if (byte == 0x1B) {
      FUZZ_CHECK(i + 1 < out.size() && out[i + 1] == '[');
      i += 2;
      while (i < out.size() && (std::isdigit(static_cast<unsigned char>(out[i])) ||
                                out[i] == ';' || out[i] == '?')) {
        ++i;
      }
      FUZZ_CHECK(i < out.size() && std::string("mHJhl").find(out[i]) != std::string::npos);
      ++i;
    } else if (byte == 0x07) {
      ++bells;
      ++i;
    } else if (byte < 0x80) {
      FUZZ_CHECK(byte >= 0x20 && byte != 0x7F);
      ++i;
    } else {
      // A whole UTF-8 sequence of a glyph outside the C1 controls.
      const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
      FUZZ_CHECK(length > 0 && i + static_cast<std::size_t>(length) <= out.size());
      char32_t code = byte & (0x7F >> length);
      for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(out[i + static_cast<std::size_t>(k)]);
        FUZZ_CHECK((next & 0xC0) == 0x80);
        code = (code << 6) | (next & 0x3F);
      }
      FUZZ_CHECK(code >= 0xA0);
      i += static_cast<std::size_t>(length);
    }
  }
  FUZZ_CHECK(bells == bells_asked);
}

class Rig {
 public:
  Rig()
      : screen_(std::make_unique<TextScreen>()),
        console_(*screen_, output_),
        video_(*screen_, clock_) {}

  void Step(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 11)) {
      case 0: ConsoleCall(in, [&] { console_.ClearScreen(); }); break;
      case 1: {
        const std::optional<int> fore = MaybeInt(in);
        const std::optional<int> back = MaybeInt(in);
        ConsoleCall(in, [&] { console_.SetColors(fore, back); });
        break;
      }
      case 2: {
        const std::optional<int> row = MaybeInt(in);
        const std::optional<int> col = MaybeInt(in);
        const std::optional<int> visible = MaybeInt(in);
        ConsoleCall(in, [&] { console_.PlaceCursor(row, col, visible); });
        break;
      }
      case 3: {
        const bool line_end = in.ConsumeBool();
        const std::string text = in.ConsumeRandomLengthString(200);
        bells_ += static_cast<int>(std::count(text.begin(), text.end(), '\a'));
        ConsoleCall(in, [&] { console_.PutText(text, line_end); });
        break;
      }
      case 4: {
        const bool line_end = in.ConsumeBool();
        const auto value = in.ConsumeIntegral<std::int16_t>();
        ConsoleCall(in, [&] { console_.PutNumber(value, line_end); });
        break;
      }
      case 5: Blanks(in.ConsumeIntegral<std::int16_t>()); break;
      case 6: Window(in); break;
      case 7: Print(in); break;
      case 8: Paint(in); break;
      case 9: Compose(in.ConsumeIntegral<std::int16_t>(), in.ConsumeIntegral<std::int16_t>()); break;
      case 10: {
        std::uint32_t ticks = in.ConsumeIntegral<std::uint32_t>();
        const std::uint64_t before = clock_.ticks;
        video_.RetraceDelay(ticks);
        FUZZ_CHECK(clock_.ticks - before == ticks);
        break;
      }
      default: Present(in); break;
    }
  }

  void Present(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) {
      const int rows = std::max(1, in.ConsumeIntegralInRange(-3, 120));
      const int cols = std::max(1, in.ConsumeIntegralInRange(-3, 160));
      presenter_.Resize(rows, cols);
      terminal_.Resize(rows, cols);
    }
    for (int i = 0; i < output_.clears - clears_seen_; ++i) {
      presenter_.ClearTerminal(console_.CurrentAttribute());
    }
    clears_seen_ = output_.clears;
    for (int i = 0; i < output_.bells - bells_seen_; ++i) presenter_.Bell();
    const int bells = output_.bells - bells_seen_;
    bells_seen_ = output_.bells;
    const std::string frame = presenter_.Frame(*screen_, console_.cursor());
    CheckFrameBytes(frame, bells);
    terminal_.Feed(frame);
    terminal_.CheckShows(*screen_);
    terminal_.CheckCursor(console_.cursor());
  }

  int bells_asked() const { return bells_; }
  int bells_rung() const { return output_.bells; }

 private:
  // A console call: "Illegal function call" or nothing, and after a failure nothing changed.
  template <typename Call>
  void ConsoleCall(FuzzedDataProvider&, Call call) {
    const ConsoleState before = StateOf(console_);
    const TextScreen screen_before = *screen_;
    try {
      call();
    } catch (const Failure& failure) {
      FUZZ_CHECK(failure.kind() == FailureKind::kIllegalFunctionCall);
      FUZZ_CHECK(StateOf(console_) == before);
      FUZZ_CHECK(*screen_ == screen_before);
    }
    CheckConsoleState(console_);
  }

  void Blanks(std::int16_t n) {
    try {
      const Text blanks = quentix::console::Blanks(n);
      FUZZ_CHECK(n >= 0 && blanks == Text(static_cast<std::size_t>(n), ' '));
    } catch (const Failure& failure) {
      FUZZ_CHECK(n < 0 && failure.kind() == FailureKind::kIllegalFunctionCall);
    }
  }

  void Window(FuzzedDataProvider& in) {
    std::array<std::int16_t, 12> a{};
    for (std::int16_t& value : a) value = Small16(in);
    std::int16_t row1 = a[0], col1 = a[1], row2 = a[2], col2 = a[3], frame = a[4], fore = a[5],
                 back = a[6], explode = a[7], shadow = a[8], title_color = a[9], page = a[10],
                 fast_write = a[11];
    if (in.ConsumeBool()) page = 0;
    Text title = in.ConsumeRandomLengthString(90);
    const long rows = static_cast<long>(row2) - row1 + 1;
    const long cols = static_cast<long>(col2) - col1 + 1;
    if (rows > 0 && cols > 0) {
      const long cells = (rows + 3) * (cols + 5);
      const long steps = explode == 0 ? 1 : ExplodeSteps(rows, cols);
      if (cells > kDrawingBudget || cells * steps > kDrawingBudget) return;
    }

    const ConsoleState console_before = StateOf(console_);
    const TextScreen before = *screen_;
    const auto unchanged = a;
    quentix::window::DrawWindow(video_, console_, row1, col1, row2, col2, frame, fore, back,
                                explode, shadow, title_color, title, page, fast_write);

    // The write-backs, and nothing else of the arguments changed.
    FUZZ_CHECK(title.empty() && explode == 0 && shadow == 0);
    FUZZ_CHECK(frame == (unchanged[4] >= 0 && unchanged[4] <= 4 ? unchanged[4] : 0));
    FUZZ_CHECK(row1 == unchanged[0] && col1 == unchanged[1] && row2 == unchanged[2] &&
               col2 == unchanged[3] && fore == unchanged[5] && back == unchanged[6] &&
               title_color == unchanged[9] && fast_write == unchanged[11]);
    // The console's cursor is hidden, and stays where it was in its colours.
    ConsoleState expected = console_before;
    expected.visible = false;
    FUZZ_CHECK(StateOf(console_) == expected);
    if (rows <= 0 || cols <= 0) {
      FUZZ_CHECK(*screen_ == before);
      return;
    }
    // A window on the visible page, frame and shadow within the screen, writes only there;
    // on another page it writes nothing that shows.
    const long top = row1 - 1L, bottom = row2 + 2L, left = col1 - 3L, right = col2 + 3L;
    if (top >= 1 && bottom <= kRows && left >= 1 && right <= kCols) {
      if (page == 0) {
        FUZZ_CHECK(OnlyInside(before, *screen_, top, left, bottom, right));
      } else {
        FUZZ_CHECK(*screen_ == before);
      }
    }
  }

  // The cell index of (row, col) on a page, in cells from the start of video memory.
  static long Index(std::int16_t row, std::int16_t col, std::int16_t page) {
    return page * 2048L + (row - 1L) * kCols + (col - 1L);
  }

  void Print(FuzzedDataProvider& in) {
    std::int16_t row = Small16(in), col = Small16(in), attr = in.ConsumeIntegral<std::int16_t>();
    std::int16_t page = in.ConsumeBool() ? 0 : in.ConsumeIntegral<std::int16_t>();
    std::int16_t fast = in.ConsumeIntegral<std::int16_t>();
    Text text = in.ConsumeRandomLengthString(300);
    const TextScreen before = *screen_;
    const std::uint64_t ticks = clock_.ticks;
    const long first = Index(row, col, page);
    video_.DirectPrint(text, row, col, attr, page, fast);
    FUZZ_CHECK(clock_.ticks - ticks == (fast == 0 ? text.size() : 0));
    for (long i = 0; i < static_cast<long>(quentix::console::kCellCount); ++i) {
      const Cell& cell = screen_->AtIndex(static_cast<std::size_t>(i));
      const long k = i - first;
      if (k >= 0 && k < static_cast<long>(text.size())) {
        FUZZ_CHECK(cell == (Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(k)]),
                                 static_cast<Attribute>(attr & 0xFF)}));
      } else {
        FUZZ_CHECK(cell == before.AtIndex(static_cast<std::size_t>(i)));
      }
    }
  }

  void Paint(FuzzedDataProvider& in) {
    std::int16_t top = Small16(in), left = Small16(in), bottom = Small16(in), right = Small16(in);
    std::int16_t attr = in.ConsumeIntegral<std::int16_t>();
    std::int16_t page = in.ConsumeBool() ? 0 : in.ConsumeIntegral<std::int16_t>();
    std::int16_t fast = in.ConsumeIntegral<std::int16_t>();
    const TextScreen before = *screen_;
    video_.PaintBox(top, left, bottom, right, attr, page, fast);
    // Only attributes change, never a character.
    for (std::size_t i = 0; i < quentix::console::kCellCount; ++i) {
      FUZZ_CHECK(screen_->AtIndex(i).ch == before.AtIndex(i).ch);
      const Attribute now = screen_->AtIndex(i).attr;
      FUZZ_CHECK(now == before.AtIndex(i).attr || now == static_cast<Attribute>(attr & 0xFF));
    }
  }

  void Compose(std::int16_t fore, std::int16_t back) {
    std::int16_t attribute = -1;
    video_.ComposeAttribute(fore, back, attribute);
    const int f = fore & 0xFF, b = back & 0xFF;
    // A background of 8-15 and a blinking foreground both give bit 7: still one byte.
    FUZZ_CHECK(attribute == (((b % 16) << 4) | ((f & 0x10) != 0 ? 0x80 : 0) | f % 16));
  }

  quentix::testing::FakeConsoleOutput output_;
  quentix::testing::CountingDisplayClock clock_;
  std::unique_ptr<TextScreen> screen_;
  Console console_;
  quentix::window::DirectVideo video_;
  Presenter presenter_;
  Terminal terminal_;
  int clears_seen_ = 0;
  int bells_seen_ = 0;
  int bells_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Rig rig;
  for (int calls = 0; calls < 64 && in.remaining_bytes() > 0; ++calls) rig.Step(in);
  rig.Present(in);
  // Every code 7 written through the console rang the bell once.
  FUZZ_CHECK(rig.bells_rung() == rig.bells_asked());
  return 0;
}
