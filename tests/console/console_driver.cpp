// A small program that drives the console on the real terminal for the end-to-end tests:
//   console_driver show | show-wait | wait | wait-typeahead | wait-key-at-picture | plain | stop |
//                  stop-wait | palette | flood
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "console/console.h"
#include "files/posix_signal_policy.h"
#include "console/console_session.h"
#include "files/stop_request.h"
#include "tests/console/show_script.h"

namespace {

using quentix::console::Console;

constexpr std::size_t kFloodCells = 24 * 80;  // rows 1-24: no scrolling

// Every byte that can be read from standard input now, as hex pairs.
std::string ReadTypeAhead() {
  fcntl(STDIN_FILENO, F_SETFL, fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
  std::string hex;
  char buffer[64];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      char pair[4];
      std::snprintf(pair, sizeof pair, "%02X ", static_cast<unsigned char>(buffer[i]));
      hex += pair;
    }
  }
  return hex;
}

// Waits until a whole typed line is waiting on the terminal, at most ten seconds.
void AwaitTypedLine() {
  for (int i = 0; i < 1000; ++i) {
    int count = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &count) == 0 && count > 0) return;
    poll(nullptr, 0, 10);
  }
}

// The flood got out of its writes on a stop: said in a file, since the terminal may not be
// taking anything.
int Stopped(int sig) {
  if (std::FILE* said = std::fopen("stopped", "w")) std::fclose(said);
  return 128 + sig;
}

int WaitThenReport(Console& console) {
  console.PutText("WAITING", true);
  console.WaitForKey();
  if (const int sig = quentix::files::PendingStop()) return 128 + sig;
  console.PutText("DONE", true);
  console.PutText("GOT " + ReadTypeAhead(), true);
  return 0;
}

int Run(std::string_view mode, Console& console, quentix::console::ConsoleOutput& output) {
  if (mode == "show") {
    quentix::testing::RunShowScript(console);
    return 0;
  }
  if (mode == "palette") {
    // Every attribute once: attribute a as an "X" at row a / 16 + 1, column a % 16 + 1.
    for (int attr = 0; attr < 256; ++attr) {
      console.SetColors((attr & 0x0F) | ((attr & 0x80) ? 16 : 0), (attr >> 4) & 0x07);
      console.PlaceCursor(attr / 16 + 1, attr % 16 + 1);
      console.PutText("X", false);
    }
    return 0;
  }
  if (mode == "show-wait") {
    quentix::testing::RunShowScript(console);
    console.WaitForKey();
    return 0;
  }
  if (mode == "wait") {
    console.ClearScreen();
    return WaitThenReport(console);
  }
  if (mode == "wait-typeahead") {
    console.ClearScreen();
    console.PutText("READY", true);
    console.Present();
    AwaitTypedLine();
    return WaitThenReport(console);
  }
  if (mode == "wait-key-at-picture") {
    // The console's own order of a key wait, held where a key pressed the moment the picture
    // appears lands: after the picture is presented, before the wait looks at the keyboard.
    console.ClearScreen();
    console.PutText("WAITING", true);
    output.ArmKeyWait();
    console.Present();
    AwaitTypedLine();
    output.WaitForKey();
    console.PutText("DONE", true);
    return 0;
  }
  if (mode == "plain") {
    console.PutText("Hello", false);
    console.PutNumber(42, true);
    console.PutText(std::string("\x1b[2J\x07\x00\xC9", 6), true);
    console.PutNumber(-32768, false);
    console.SetColors(14, 1);
    console.ClearScreen();
    console.PlaceCursor(3, 75);
    console.PutText(std::string(100, 'x'), false);
    console.PutText("", true);
    console.WaitForKey();
    console.PutText("end", false);
    return 0;
  }
  if (mode == "stop" || mode == "stop-wait") {
    // No core file when a test ends the driver by a fatal signal.
    rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    console.SetColors(14, 1);
    console.ClearScreen();
    console.PutText("RUNNING", true);
    console.Present();
    if (mode == "stop-wait") {
      console.WaitForKey();
    } else {
      for (std::int16_t n = 0; quentix::files::PendingStop() == 0; ++n) {
        console.PlaceCursor(3, 1);
        console.PutNumber(n, false);
        console.Refresh();
      }
    }
    const int sig = quentix::files::PendingStop();
    return sig != 0 ? 128 + sig : 1;
  }
  if (mode == "flood") {
    // Every cell changes in every frame, so a terminal that stops reading soon holds the
    // driver in the middle of a frame.
    for (int n = 0; quentix::files::PendingStop() == 0; ++n) {
      console.SetColors(n % 16, (n / 16) % 8);
      console.ClearScreen();
      console.PutText(std::string(kFloodCells, static_cast<char>(0xB0 + n % 3)), false);
      console.Present();
    }
    return Stopped(quentix::files::PendingStop());
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  quentix::files::InstallStopPolicy();
  quentix::console::ConsoleSession session = quentix::console::OpenConsoleSession();
  quentix::console::TextScreen screen;
  int status = 0;
  {
    Console console(screen, *session.output);
    try {
      status = Run(argv[1], console, *session.output);
    } catch (const quentix::files::StopRequest& stop) {
      status = Stopped(stop.signal);
    }
  }
  return status;
}
