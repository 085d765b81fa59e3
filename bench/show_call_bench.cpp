// What the progress screen costs per call shown, apart from everything else a run does: the
// program's own ShowCall on the process's console output, over calls like those of a caller
// log. Run it with standard output redirected (the texts go to the plain stream) or on a
// terminal (the frames go to it); it prints its figure on standard error.
//
//   show_call_bench [calls] >/dev/null

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <iterator>

#include "console/console.h"
#include "console/console_session.h"
#include "console/text_screen.h"
#include "files/posix_signal_policy.h"
#include "quentix/bill_record.h"
#include "quentix/progress_screen.h"
#include "window/direct_video.h"
#include "window/display_clock.h"

namespace {

// The window routine's pauses are not part of a call.
class NoPauses final : public quentix::window::DisplayClock {
 public:
  void WaitTicks(std::uint32_t) override {}
};

// A handful of calls with names, minutes and times of the lengths a log has; the calls view
// the texts, which live as long as the calls are shown.
struct SampleCalls {
  SampleCalls() {
    const char* const names[] = {"MARTHA QUILLEN", "BARTHOLOMEW FITZWILLIAMSON", "HAROLD VENN",
                                 "SEBASTIAN ORTOLANI-WESTB", "AUGUSTINE PELL"};
    const std::int16_t minutes[] = {4, 31, 17, 123, 59};
    for (int i = 0; i < 5; ++i) {
      dates[i] = "01-0" + std::to_string(i + 1) + "-93";
      times_on[i] = "17:0" + std::to_string(i);
      times_off[i] = "18:1" + std::to_string(i);
      calls[i] = {dates[i], times_on[i], "555-0100", names[i], minutes[i], dates[i], times_off[i]};
    }
  }
  std::string dates[5];
  std::string times_on[5];
  std::string times_off[5];
  quentix::BillRecord calls[5];
};

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 2'000'000;
  const SampleCalls samples;
  const auto& calls = samples.calls;

  quentix::files::InstallStopPolicy();
  quentix::console::ConsoleSession session = quentix::console::OpenConsoleSession();
  quentix::console::TextScreen screen;
  quentix::console::Console console(screen, *session.output);
  NoPauses clock;
  quentix::window::DirectVideo video(screen, clock);
  quentix::ProgressScreen progress(console, video);
  progress.PrepareScreen();
  progress.DrawProgressScreen();

  const auto start = std::chrono::steady_clock::now();
  for (long n = 0; n < count; ++n) progress.ShowCall(calls[static_cast<std::size_t>(n) % std::size(calls)]);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  console.Present();

  const double ns = std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(count);
  std::fprintf(stderr, "ShowCall: %.0f ns per call over %ld calls\n", ns, count);
  return 0;
}
