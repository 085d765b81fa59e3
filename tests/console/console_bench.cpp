// Prints what the console and the presenter cost: the console's writes into the cell model per
// call shown, and the presenter's frames (a full repaint and a frame of one call's fields).
// Asserts nothing; run it by hand: console_bench
#include <chrono>
#include <cstdio>
#include <string>

#include "console/console.h"
#include "console/presenter.h"

namespace {

using Clock = std::chrono::steady_clock;
using quentix::console::Console;
using quentix::console::Presenter;
using quentix::console::TextScreen;

// Takes whatever the console hands over and does nothing with it.
class NullOutput final : public quentix::console::ConsoleOutput {
 public:
  void Refresh(const TextScreen&, const quentix::console::CursorState&) override {}
  void Present(const TextScreen&, const quentix::console::CursorState&) override {}
  void WaitForKey() override {}
  void Bell() override {}
};

double NanosecondsPer(Clock::duration d, long count) {
  return std::chrono::duration<double, std::nano>(d).count() / static_cast<double>(count);
}

// One call's seven values written at their places, as the progress screen does.
void ShowCall(Console& console, long n) {
  const std::string name = "CALLER NUMBER " + std::to_string(n % 1000);
  for (int field = 0; field < 7; ++field) {
    console.SetColors(14, 1);
    console.PlaceCursor(5 + 2 * field, 30);
    console.PutText(field == 3 ? name : "12-31-99", false);
  }
}

}  // namespace

int main() {
  TextScreen screen;
  NullOutput output;
  Console console(screen, output);
  console.ClearScreen();

  constexpr long kCalls = 200'000;
  auto start = Clock::now();
  for (long n = 0; n < kCalls; ++n) ShowCall(console, n);
  const double per_call = NanosecondsPer(Clock::now() - start, kCalls);

  Presenter presenter;
  constexpr long kFrames = 2'000;
  std::size_t bytes = 0;
  start = Clock::now();
  for (long n = 0; n < kFrames; ++n) {
    presenter.Invalidate();
    bytes += presenter.Frame(screen, console.cursor()).size();
  }
  const double per_full = NanosecondsPer(Clock::now() - start, kFrames);
  const std::size_t full_bytes = bytes / kFrames;

  bytes = 0;
  start = Clock::now();
  for (long n = 0; n < kFrames; ++n) {
    ShowCall(console, n);
    bytes += presenter.Frame(screen, console.cursor()).size();
  }
  const double per_call_frame = NanosecondsPer(Clock::now() - start, kFrames) - per_call;

  std::printf("console, one call's 7 fields into the cells: %8.0f ns  (%.0f calls/s)\n", per_call,
              1e9 / per_call);
  std::printf("presenter, full repaint:                    %8.0f ns  %zu bytes\n", per_full,
              full_bytes);
  std::printf("presenter, frame of one call's fields:      %8.0f ns  %zu bytes\n", per_call_frame,
              bytes / kFrames);
  std::printf("terminal share at 60 frames/s:              %8.3f %% of one core\n",
              per_call_frame * 60 / 1e7);
  return 0;
}
