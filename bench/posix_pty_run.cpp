// Runs a program in a new 80x25 pseudo-terminal, reads everything it writes there and discards
// it after a terminal emulator has taken it in, presses a key once the completion window shows,
// and prints the figures of the run.
//
//   pty_run <directory> <program> [arguments...]
//
// Prints: status=<n> seconds=<s> drawn_seconds=<s> completion_seconds=<s> terminal_bytes=<n>
//   seconds             start to exit
//   drawn_seconds       start to the progress screen fully drawn (the last box's shadow shown)
//   completion_seconds  start to the completion window's first line shown
//   terminal_bytes      bytes the program wrote to the terminal
// A figure that never came is printed as -1.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kRows = 25;
constexpr int kCols = 80;

double SecondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec - start.tv_sec) +
         static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9;
}

VTermScreenCell CellAt(VTermScreen* screen, int row, int col) {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen, VTermPos{row - 1, col - 1}, &cell);
  return cell;
}

// The last cell the progress screen draws: the bottom row of the "Time Off" box's shadow,
// which turns from the main window's blue to black.
bool ProgressScreenDrawn(VTermScreen* screen) {
  VTermScreenCell cell = CellAt(screen, 24, 60);
  // Black in each colour form: ANSI colour 0, the 256-colour palette's 16, or 24-bit #000000.
  const bool black = VTERM_COLOR_IS_INDEXED(&cell.bg)
                         ? cell.bg.indexed.idx == 0 || cell.bg.indexed.idx == 16
                         : VTERM_COLOR_IS_RGB(&cell.bg) && cell.bg.rgb.red == 0 &&
                               cell.bg.rgb.green == 0 && cell.bg.rgb.blue == 0;
  return black &&
         CellAt(screen, 23, 62).chars[0] == 0x255D;  // the box's bottom-right corner
}

// "Operation completed for node # " on row 15 from column 28.
bool CompletionShown(VTermScreen* screen) {
  static constexpr char kText[] = "Operation completed for node #";
  for (int i = 0; kText[i] != '\0'; ++i) {
    if (CellAt(screen, 15, 28 + i).chars[0] != static_cast<std::uint32_t>(kText[i])) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <directory> <program> [arguments...]\n", argv[0]);
    return 2;
  }
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);

  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kCols;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (child == 0) {
    // The program's path may be relative to where this was started.
    char program[PATH_MAX];
    if (realpath(argv[2], program) == nullptr || chdir(argv[1]) != 0) _exit(126);
    execv(program, argv + 2);
    _exit(127);
  }

  VTerm* vt = vterm_new(kRows, kCols);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_reset(screen, 1);

  long long terminal_bytes = 0;
  double drawn = -1;
  double completion = -1;
  char buffer[65536];
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // EIO: the program's side is closed
    terminal_bytes += n;
    // The emulator takes in everything until the completion window shows.
    if (completion < 0) {
      vterm_input_write(vt, buffer, static_cast<std::size_t>(n));
      if (drawn < 0 && ProgressScreenDrawn(screen)) drawn = SecondsSince(start);
      if (CompletionShown(screen)) {
        completion = SecondsSince(start);
        if (write(master, "x", 1) != 1) std::perror("write");
      }
    }
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) {
    std::perror("waitpid");
    return 1;
  }
  const double seconds = SecondsSince(start);
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf(
      "status=%d seconds=%.6f drawn_seconds=%.6f completion_seconds=%.6f "
      "terminal_bytes=%lld\n",
      code, seconds, drawn, completion, terminal_bytes);
  vterm_free(vt);
  close(master);
  return 0;
}
