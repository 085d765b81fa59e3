#include "console/console.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/control_code_scan.h"
#include "files/failure.h"

namespace quentix::console {
namespace {

constexpr int kBell = 7;
constexpr int kTab = 9;
constexpr int kLineFeed = 10;
constexpr int kHome = 11;
constexpr int kFormFeed = 12;
constexpr int kReturn = 13;
constexpr int kRight = 28;
constexpr int kLeft = 29;
constexpr int kUp = 30;
constexpr int kDown = 31;

// The codes below 32 that act instead of showing their glyph.
constexpr std::uint32_t kActedUponCodes = (1u << kBell) | (1u << kTab) | (1u << kLineFeed) |
                                          (1u << kHome) | (1u << kFormFeed) | (1u << kReturn) |
                                          (1u << kRight) | (1u << kLeft) | (1u << kUp) |
                                          (1u << kDown);

bool IsActedUpon(std::uint8_t c) { return c < 32 && ((kActedUponCodes >> c) & 1u) != 0; }

void RequireRange(const std::optional<int>& value, int low, int high) {
  if (value && (*value < low || *value > high)) RaiseFailure(FailureKind::kIllegalFunctionCall);
}

}  // namespace

void Console::RaiseIllegalFunctionCall() { RaiseFailure(FailureKind::kIllegalFunctionCall); }

Console::Console(TextScreen& screen, ConsoleOutput& output)
    : screen_(screen), output_(output), plain_(output.PlainText()) {}

Console::~Console() {
  try {
    Present();
  } catch (...) {
    // Destructors never throw; the display keeps its last frame.
  }
}

void Console::ClearScreen() {
  if (plain_ == nullptr) {
    for (int row = 1; row <= kRows; ++row) {
      for (int col = 1; col <= kCols; ++col) screen_.At(row, col) = Cell{32, attr_};
    }
  }
  row_ = 1;
  col_ = 1;
  output_.ScreenCleared(attr_);
  if (plain_ == nullptr) TellOutput();
}

void Console::SetColors(const std::optional<int>& fore, const std::optional<int>& back) {
  if (!fore && !back) RaiseIllegalFunctionCall();
  RequireRange(fore, 0, 31);
  RequireRange(back, 0, 15);
  if (fore) fore_ = *fore;
  if (back) back_ = *back;
  attr_ = AttributeOf(fore_, back_);
}

void Console::PlaceCursor(const std::optional<int>& row, const std::optional<int>& col,
                          const std::optional<int>& visible) {
  RequireRange(row, 1, kRows);
  RequireRange(col, 1, kCols);
  RequireRange(visible, 0, 1);
  if (row) row_ = *row;
  if (col) col_ = *col;
  if (visible) visible_ = *visible == 1;
  if (plain_ == nullptr) TellOutput();
}

// The full way: the fit rule, every character by its rules, the line end.
void Console::PutAnyText(std::string_view text, std::size_t blanks, bool line_end) {
  if (plain_ != nullptr) {
    PutPlainText(text, blanks, line_end);
    return;
  }
  // Fit rule: a text that does not fit the rest of the row starts on a new one.
  if (text.size() + blanks > static_cast<std::size_t>(kCols + 1 - col_) && col_ != 1) NewLine();
  PutCharacters(text);
  PutBlanks(blanks);
  if (line_end) NewLine();
  TellOutput();
}

void Console::PutNumber(std::int16_t value, bool line_end) {
  PutText(NumberForm(value).text(), line_end);
}

void Console::PutBytes(std::string_view bytes) {
  PutCharacters(bytes);
  if (plain_ == nullptr) TellOutput();
}

void Console::WaitForKey() {
  output_.ArmKeyWait();
  Present();
  output_.WaitForKey();
}

void Console::Present() { output_.Present(screen_, cursor()); }

// Where the screen is never shown the text goes to the stream, and the cursor moves as its
// characters would move it; no cell is stored. Texts without a code below 32, nearly all, are
// only counted.
void Console::PutPlainText(std::string_view text, std::size_t blanks, bool line_end) {
  plain_->AppendText(text, blanks, line_end);
  const std::size_t length = text.size() + blanks;
  if (length > static_cast<std::size_t>(kCols + 1 - col_) && col_ != 1) NewLine();
  if (HasCodeBelow32(text)) {
    PutCharacters(text);
    AdvanceOverGlyphs(blanks);
  } else {
    AdvanceOverGlyphs(length);
  }
  if (line_end) NewLine();
}

// Moves the cursor as writing `count` glyphs would, without storing them.
void Console::AdvanceOverGlyphs(std::size_t count) {
  while (count > 0) {
    if (col_ > kCols) NewLine();
    const std::size_t room = static_cast<std::size_t>(kCols + 1 - col_);
    const std::size_t taken = std::min(count, room);
    col_ += static_cast<int>(taken);
    count -= taken;
  }
}

CursorState Console::cursor() const { return CursorState{row_, std::min(col_, kCols), visible_}; }

void Console::PutCharacters(std::string_view text) {
  while (!text.empty()) {
    const auto c = static_cast<std::uint8_t>(text.front());
    if (IsActedUpon(c)) {
      PutChar(c);
      text.remove_prefix(1);
    } else {
      text.remove_prefix(PutGlyphRun(text));
    }
  }
}

void Console::PutBlanks(std::size_t count) {
  static constexpr char kBlankRow[kCols + 1] =
      "                                                                                ";
  while (count > 0) {
    const std::size_t part = std::min<std::size_t>(count, kCols);
    PutCharacters(std::string_view(kBlankRow, part));
    count -= part;
  }
}

void Console::PutChar(std::uint8_t c) {
  switch (c) {
    case kBell:
      output_.Bell();
      return;
    case kTab:
      do {
        PutGlyph(32);
      } while ((col_ - 1) % 8 != 0);
      return;
    case kLineFeed:
    case kReturn:
      NewLine();
      return;
    case kHome:
      row_ = 1;
      col_ = 1;
      return;
    case kFormFeed:
      ClearScreen();
      return;
    case kRight:
      if (col_ < kCols) {
        ++col_;
      } else if (row_ < kScrollBottom) {
        ++row_;
        col_ = 1;
      } else {
        col_ = kCols;
      }
      return;
    case kLeft:
      if (col_ > 1) {
        col_ = std::min(col_, kCols) - 1;
      } else if (row_ != 1 && row_ != kRows) {
        --row_;
        col_ = kCols;
      }
      return;
    case kUp:
      if (row_ != 1 && row_ != kRows) --row_;
      return;
    case kDown:
      if (row_ < kScrollBottom) ++row_;
      return;
    default:
      PutGlyph(c);
  }
}

// Stores the glyphs at the front of `text` that land on the cursor's row, one character at a
// time as PutChar would but without looking up each cell; stops at a code that acts. Answers
// how many bytes it took (at least one: the caller hands it a glyph).
std::size_t Console::PutGlyphRun(std::string_view text) {
  if (col_ > kCols) NewLine();
  const std::size_t room = static_cast<std::size_t>(kCols + 1 - col_);
  const std::size_t end = std::min(text.size(), room);
  if (plain_ != nullptr) {  // no cells to store: only the cursor moves
    std::size_t taken = 1;
    while (taken < end && !IsActedUpon(static_cast<std::uint8_t>(text[taken]))) ++taken;
    col_ += static_cast<int>(taken);
    return taken;
  }
  const char* const bytes = text.data();  // local copies: the cell stores cannot change them
  const Attribute attr = attr_;
  Cell* const cells = &screen_.At(row_, col_);
  std::size_t taken = 0;
#if defined(__SSE2__)
  // Sixteen, then eight, then four glyphs at a time while none of them is a code below 32:
  // each byte paired with the attribute is exactly the cells' layout in memory. The loads read
  // only bytes of the text.
  static_assert(sizeof(Cell) == 2 && offsetof(Cell, ch) == 0 && offsetof(Cell, attr) == 1);
  const __m128i attrs = _mm_set1_epi8(static_cast<char>(attr));
  const __m128i high_bits = _mm_set1_epi8(static_cast<char>(0xE0));
  const auto below_32 = [&](__m128i glyphs) {
    return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(glyphs, high_bits), _mm_setzero_si128()));
  };
  for (; taken + 16 <= end; taken += 16) {
    const __m128i glyphs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + taken));
    if (below_32(glyphs) != 0) break;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + taken), _mm_unpacklo_epi8(glyphs, attrs));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + taken + 8), _mm_unpackhi_epi8(glyphs, attrs));
  }
  if (taken + 8 <= end) {
    const __m128i glyphs = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + taken));
    if ((below_32(glyphs) & 0xFF) == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + taken), _mm_unpacklo_epi8(glyphs, attrs));
      taken += 8;
    }
  }
  if (taken + 4 <= end) {
    std::int32_t four;
    std::memcpy(&four, bytes + taken, sizeof four);
    const __m128i glyphs = _mm_cvtsi32_si128(four);
    if ((below_32(glyphs) & 0xF) == 0) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(cells + taken), _mm_unpacklo_epi8(glyphs, attrs));
      taken += 4;
    }
  }
#endif
  while (taken < end && !IsActedUpon(static_cast<std::uint8_t>(bytes[taken]))) {
    cells[taken] = Cell{static_cast<std::uint8_t>(bytes[taken]), attr};
    ++taken;
  }
  col_ += static_cast<int>(taken);
  return taken;
}

void Console::PutGlyph(std::uint8_t c) {
  if (col_ > kCols) NewLine();
  if (plain_ == nullptr) screen_.At(row_, col_) = Cell{c, attr_};
  ++col_;
}

void Console::NewLineAtTheBottom() {
  row_ = kScrollBottom;
  Scroll();
}

void Console::Scroll() {
  if (plain_ != nullptr) return;
  for (int row = 1; row < kScrollBottom; ++row) {
    for (int col = 1; col <= kCols; ++col) screen_.At(row, col) = screen_.At(row + 1, col);
  }
  for (int col = 1; col <= kCols; ++col) screen_.At(kScrollBottom, col) = Cell{32, attr_};
}

NumberForm::NumberForm(std::int16_t value) {
  const int wide = value;  // -32768 has its digits only in a wider type
  bytes_[0] = wide < 0 ? '-' : ' ';
  char* end = std::to_chars(bytes_ + 1, bytes_ + sizeof bytes_, std::abs(wide)).ptr;
  *end++ = ' ';
  size_ = static_cast<std::uint8_t>(end - bytes_);
}

Text Blanks(int n) {
  if (n < 0 || n > static_cast<int>(kMaxTextLength))
    RaiseFailure(FailureKind::kIllegalFunctionCall);
  return Text(static_cast<std::size_t>(n), ' ');
}

}  // namespace quentix::console
