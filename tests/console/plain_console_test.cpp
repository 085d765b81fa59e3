// The console on an output that never shows its screen (redirected standard output): the texts
// go to the byte stream, and the cursor and colours follow the same rules as on a shown screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/support/fake_console_output.h"
#include "tests/support/fake_plain_output.h"

namespace quentix::console {
namespace {

using testing::FakeConsoleOutput;
using testing::FakePlainOutput;

// One console operation of a script.
struct Step {
  enum Kind { kText, kNumber, kPlace, kColors, kClear } kind = kText;
  std::string text;
  std::size_t padded_to = 0;  // PutPaddedText's length; 0 for PutText
  bool line_end = false;
  std::int16_t number = 0;
  int row = 1, col = 1, fore = 7, back = 0;
};

Step Put(std::string text, bool line_end, std::size_t padded_to = 0) {
  Step step;
  step.text = std::move(text);
  step.line_end = line_end;
  step.padded_to = padded_to;
  return step;
}

Step Place(int row, int col) {
  Step step;
  step.kind = Step::kPlace;
  step.row = row;
  step.col = col;
  return step;
}

// The same script on three consoles: the reference writes each padded text as one built text on
// a shown screen; the others write it with PutPaddedText, one on a shown screen and one on an
// output that never shows it. All three must keep the same cursor and colours after every step,
// the shown ones the same cells, and the stream must hold every text as the reference wrote it.
class ThreeConsoles {
 public:
  explicit ThreeConsoles(std::size_t plain_capacity = 64 * 1024) : plain_output(plain_capacity) {}

  void Run(const Step& step) {
    switch (step.kind) {
      case Step::kText: {
        std::string whole = step.text;
        if (step.padded_to > whole.size()) whole.append(step.padded_to - whole.size(), ' ');
        reference.PutText(whole, step.line_end);
        padded.PutPaddedText(step.text, step.padded_to, step.line_end);
        plain.PutPaddedText(step.text, step.padded_to, step.line_end);
        expected_stream += whole;
        if (step.line_end) expected_stream += "\r\n";
        return;
      }
      case Step::kNumber:
        for (Console* console : {&reference, &padded, &plain}) {
          console->PutNumber(step.number, step.line_end);
        }
        expected_stream += NumberForm(step.number).text();
        if (step.line_end) expected_stream += "\r\n";
        return;
      case Step::kPlace:
        for (Console* console : {&reference, &padded, &plain}) {
          console->PlaceCursor(step.row, step.col);
        }
        return;
      case Step::kColors:
        for (Console* console : {&reference, &padded, &plain}) {
          console->SetColors(step.fore, step.back);
        }
        return;
      case Step::kClear:
        for (Console* console : {&reference, &padded, &plain}) console->ClearScreen();
        return;
    }
  }

  // Adds a failure naming the first field that differs.
  void ExpectSameState() const {
    for (const Console* console : {&padded, &plain}) {
      SCOPED_TRACE(console == &plain ? "never shown" : "shown, padded");
      ASSERT_EQ(console->CursorRow(), reference.CursorRow());
      ASSERT_EQ(console->CursorCol(), reference.CursorCol());
      ASSERT_EQ(console->CurrentAttribute(), reference.CurrentAttribute());
    }
    ASSERT_EQ(padded_screen, reference_screen) << "shown, padded: the cells";
  }

  TextScreen reference_screen, padded_screen, plain_screen;
  FakeConsoleOutput reference_output, padded_output;
  FakePlainOutput plain_output;
  Console reference{reference_screen, reference_output};
  Console padded{padded_screen, padded_output};
  Console plain{plain_screen, plain_output};
  std::string expected_stream;
};

TEST(PlainConsoleTest, KeepsTheCursorAndColoursOfAShownScreen) {
  const std::string a80(80, 'a');
  // The rules' edges, one at a time.
  const std::vector<Step> edges = {
      Place(5, 45), Put(std::string(36, 'x'), false),  // fits exactly: pending column 81
      Put("", false), Put("y", false),                 // nothing, then the wrap first
      Place(5, 45), Put(std::string(37, 'x'), false),  // one too many: a new row first
      Place(5, 45), Put("abc", false, 37),             // the padding counts for the fit
      Place(5, 45), Put(std::string(36, 'x'), true),   // ends in 80, one row down
      Place(3, 1), Put(a80 + a80 + "z", false),        // past 80 at column 1 goes on
      Place(24, 10), Put("bottom", true),              // scrolls and stays on 24
      Place(25, 10), Put("", true),                    // from 25 to 24
      Place(25, 70), Put("0123456789ab", false),       // wraps from 25 to 24
      Place(5, 80), Put("\t", false),                  // a tab to column 81
      Place(5, 3), Put("a\tb\x07\x0B" "c\x1C\x1D\x1E\x1F\r\nd", true),  // codes that act
      Place(6, 78), Put("\x01\x02\x1B[2J", false, 9),  // glyphs below 32, wrapping, padded
      Place(7, 30), Put("x\x0Cyz", true),              // code 12 clears and homes
      Place(12, 28), Put(" 5 ", true, 5),              // a short value over a longer one
  };
  ThreeConsoles consoles;
  for (std::size_t i = 0; i < edges.size(); ++i) {
    SCOPED_TRACE("edge step " + std::to_string(i));
    consoles.Run(edges[i]);
    consoles.ExpectSameState();
  }

  // Then many steps at random, over every kind of byte and every place on the screen.
  std::mt19937 random(20240611);
  const auto below = [&random](int n) {
    return static_cast<int>(random() % static_cast<unsigned>(n));
  };
  for (int i = 0; i < 20000; ++i) {
    SCOPED_TRACE("random step " + std::to_string(i));
    Step step;
    const int kind = below(20);
    if (kind < 12) {
      const int length = below(4) == 0 ? below(170) : below(30);
      for (int j = 0; j < length; ++j) {
        // Mostly glyphs, now and then one of the codes below 32 or a high byte.
        const int pick = below(16);
        step.text += static_cast<char>(pick == 0 ? below(32) : pick == 1 ? 128 + below(128)
                                                                         : 32 + below(95));
      }
      step.line_end = below(2) == 0;
      if (below(4) == 0) step.padded_to = static_cast<std::size_t>(below(90));
    } else if (kind < 14) {
      step.kind = Step::kNumber;
      step.number = static_cast<std::int16_t>(below(65536) - 32768);
      step.line_end = below(2) == 0;
    } else if (kind < 19) {
      step = Place(1 + below(kRows), 1 + below(kCols));
    } else if (below(10) == 0) {
      step.kind = Step::kClear;
    } else {
      step.kind = Step::kColors;
      step.fore = below(32);
      step.back = below(16);
    }
    consoles.Run(step);
    consoles.ExpectSameState();
  }

  EXPECT_EQ(consoles.plain_output.Written(), consoles.expected_stream);
  EXPECT_EQ(consoles.plain_output.bells, consoles.reference_output.bells);
}

TEST(PlainConsoleTest, TheStreamIsTheSameWhateverTheBufferHolds) {
  // Texts shorter and longer than the buffer, padding longer than it, empty texts.
  const std::vector<Step> script = {
      Put("first", true), Put("", false),      Put("", true),   Put(std::string(100, 'L'), true),
      Put("pad", false, 70), Put("x", true, 40), Put("tail", false),
  };
  for (std::size_t capacity : {2u, 3u, 16u, 64u, 65536u}) {
    SCOPED_TRACE("capacity " + std::to_string(capacity));
    ThreeConsoles consoles(capacity);
    for (const Step& step : script) consoles.Run(step);
    consoles.plain.Present();
    EXPECT_EQ(consoles.plain_output.stream, consoles.expected_stream);
  }
}

TEST(PlainConsoleTest, TextsWaitUntilTheBufferIsFullOrAWaitComes) {
  FakePlainOutput output(64);
  TextScreen screen;
  Console console(screen, output);
  std::string expected;
  for (int i = 0; i < 6; ++i) {
    console.PutText("12345678", false);
    expected += "12345678";
  }
  EXPECT_TRUE(output.drains.empty()) << "48 bytes wait";
  console.PutText("abcdefghijklmnop", false);  // 48 + 16 and room for a line end: too many
  expected += "abcdefghijklmnop";
  EXPECT_EQ(output.drains, std::vector<std::size_t>{48});
  console.WaitForKey();
  EXPECT_EQ(output.drains, (std::vector<std::size_t>{48, 16})) << "all goes out before a wait";
  EXPECT_EQ(output.stream, expected);
}

}  // namespace
}  // namespace quentix::console
