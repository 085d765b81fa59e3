/*
 * Runs a program in a child process on a pseudoterminal and feeds all it writes to a libvterm
 * screen, so a test can read cells, cursor and colours as a user would see them. No thread works
 * in the background: output, screen and exit status move on only when Pump runs, which the Wait
 * calls and a blocked SendKeys do. Pump drains the terminal's master side into the emulator, then
 * polls for the child's end. The queries read the state the last pump left, except for the line
 * mode and the stopped state, which are asked of the system at the call.
 */
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/pty/pty_session.h"

namespace quentix::pty {
namespace {

using Clock = std::chrono::steady_clock;

// Gives -1 for the terminal's default colour, -2 for an RGB colour, else the palette index. The
// default is tested first because libvterm marks it by a flag beside the colour's kind, so a
// default colour may count as indexed too.
int ColorIndex(const VTermColor& color, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) {
    return -1;
  }
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  return -2;  // an RGB colour
}

// Packs the colour as 0xRRGGBB, so red 255, green 128, blue 0 gives 0xFF8000; -1 stands for a
// default or palette colour, which ColorIndex reports instead.
int ColorRgb(const VTermColor& color) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&color) || VTERM_COLOR_IS_DEFAULT_BG(&color)) return -1;
  if (!VTERM_COLOR_IS_RGB(&color)) return -1;
  return (color.rgb.red << 16) | (color.rgb.green << 8) | color.rgb.blue;
}

// The "=" must follow the name directly, so "TERM_PROGRAM=x" does not count as naming TERM. The
// size test comes first to keep the index inside the entry.
bool NamesVariable(const std::vector<std::string>& env, std::string_view name) {
  for (const std::string& entry : env) {
    if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
      return true;
    }
  }
  return false;
}

// In the child: the locale and terminal type the program sees unless the test sets its own,
// so that neither the runner's shell nor a CI without LANG decides what the program writes.
void SetDefaultEnvironment(const std::vector<std::string>& env) {
  constexpr const char* kLocale[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  if (std::none_of(std::begin(kLocale), std::end(kLocale),
                   [&](const char* name) { return NamesVariable(env, name); })) {
    // LC_ALL overrides LC_CTYPE, so an inherited one would undo the next line.
    unsetenv("LC_ALL");
    setenv("LC_CTYPE", "C.UTF-8", 1);
  } else {
    // With one locale variable set by the test, all inherited ones go; otherwise the runner's
    // LC_ALL would win over a test's LANG. The test's own entries are put in after this function
    // returns.
    for (const char* name : kLocale) unsetenv(name);
  }
  if (!NamesVariable(env, "TERM")) setenv("TERM", "xterm-16color", 1);
  // Nor do the variables by which the runner's own terminal or multiplexer is known.
  for (const char* name : {"COLORTERM", "TERM_PROGRAM", "XTERM_VERSION", "WT_SESSION",
                           "KONSOLE_VERSION", "VTE_VERSION", "TMUX", "STY"}) {
    if (!NamesVariable(env, name)) unsetenv(name);
  }
}

// Appends one code point as one to four UTF-8 bytes, six bits in each byte after the first.
// U+2588, for example, takes the three-byte branch and becomes E2 96 88.
void AppendUtf8(std::string& out, char32_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

// In the child of forkpty, the session's leader: forks the program off into a process group of
// its own, which it puts in the terminal's foreground, and stays behind as a shell would,
// waiting for it; then ends as the program ended. Returns in the program's process.
void RunAsJob() {
  const pid_t job = fork();
  if (job < 0) _exit(126);
  if (job == 0) {
    setpgid(0, 0);
    // Only the foreground may give the foreground away; the job is not there yet.
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(STDIN_FILENO, getpid());
    signal(SIGTTOU, SIG_DFL);
    return;
  }
  // Both processes set the group, since either may run first after the fork; whichever comes
  // second changes nothing.
  setpgid(job, job);
  int status = 0;
  // Without WUNTRACED a stopped job does not end this wait, so the leader stays while the job is
  // suspended.
  while (waitpid(job, &status, 0) < 0) {
    if (errno != EINTR) _exit(126);
  }
  // The leader dies of the same signal, so the test's waitpid sees the job's ending as its own
  // child's. Should the signal not end the leader, the next line exits with 126.
  if (WIFSIGNALED(status)) kill(getpid(), WTERMSIG(status));
  _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
}

}  // namespace

struct PtySession::State {
  int master = -1;
  // Under job control this is the session leader that waits for the program, not the program
  // itself.
  pid_t pid = -1;
  int rows = 0;
  int cols = 0;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  bool cursor_visible = true;
  std::string output;
  // Once set, the pid is free for reuse by the system, so it must not be signalled or waited for
  // again; only from then on does `status` hold an ending.
  bool reaped = false;
  int status = 0;
  bool job_control = false;

  static int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE)
      static_cast<State*>(user)->cursor_visible = value->boolean;
    return 1;
  }

  // WNOHANG keeps this from blocking while the child runs, and the `reaped` guard keeps the status
  // from being asked for twice.
  void Reap() {
    if (reaped || pid <= 0) return;
    if (waitpid(pid, &status, WNOHANG) == pid) reaped = true;
  }

  // Reads everything available now; returns whether any byte came.
  bool Drain() {
    bool any = false;
    char buffer[4096];
    for (;;) {
      // The master is non-blocking, so an empty terminal ends the loop with EAGAIN instead of
      // hanging it.
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n > 0) {
        output.append(buffer, static_cast<std::size_t>(n));
        vterm_input_write(vt, buffer, static_cast<std::size_t>(n));
        any = true;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      return any;  // EAGAIN: nothing more now; EIO: the program's side is closed
    }
  }
};

PtySession::PtySession(const std::vector<std::string>& argv, const PtyOptions& options)
    : state_(std::make_unique<State>()) {
  if (argv.empty()) throw std::runtime_error("PtySession: no program");
  State& s = *state_;
  s.rows = options.rows;
  s.cols = options.cols;
  s.job_control = options.job_control;

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  const pid_t pid = forkpty(&s.master, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("PtySession: forkpty failed");
  if (pid == 0) {
    // The program starts with default signal handling, whatever the test runner had.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // An ignored signal stays ignored across execv, so each is reset here; the call merely fails
    // for SIGKILL and SIGSTOP.
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    rlimit core{};
    if (getrlimit(RLIMIT_CORE, &core) == 0) {
      core.rlim_cur = options.core_dumps ? core.rlim_max : 0;
      setrlimit(RLIMIT_CORE, &core);
    }
    // Must run while standard input is still the terminal, which tcsetpgrp needs. Only the
    // program's process returns from it and goes on below.
    if (options.job_control) RunAsJob();
    // Defaults first, so that the test's entries replace them.
    SetDefaultEnvironment(options.env);
    // putenv keeps the pointer rather than a copy; the strings live in this process's copy of
    // `options` until execv.
    for (const std::string& entry : options.env) putenv(const_cast<char*>(entry.c_str()));
    // From here on, a relative stdin path or program path is resolved against the new directory.
    if (!options.working_dir.empty() && chdir(options.working_dir.c_str()) != 0) _exit(126);
    if (!options.stdin_path.empty()) {
      const int in = open(options.stdin_path.c_str(), O_RDONLY);
      if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(126);
      close(in);
    }
    // Only the terminal goes to the program, not what the test process holds open.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // execv does not search PATH, so the first argument must be a path to the program.
    execv(args[0], args.data());
    _exit(127);
  }
  s.pid = pid;
  fcntl(s.master, F_SETFL, fcntl(s.master, F_GETFL) | O_NONBLOCK);
  fcntl(s.master, F_SETFD, FD_CLOEXEC);

  s.vt = vterm_new(options.rows, options.cols);
  vterm_set_utf8(s.vt, 1);
  s.screen = vterm_obtain_screen(s.vt);
  // libvterm keeps the pointer to this table, so it must outlive the session; hence static.
  static const VTermScreenCallbacks kCallbacks = [] {
    VTermScreenCallbacks callbacks{};
    callbacks.settermprop = &State::OnTermProp;
    return callbacks;
  }();
  vterm_screen_set_callbacks(s.screen, &kCallbacks, &s);
  vterm_screen_reset(s.screen, 1);
}

// A child still running is killed and waited for, so no zombie is left behind.
PtySession::~PtySession() {
  State& s = *state_;
  s.Reap();
  if (!s.reaped && s.pid > 0) {
    kill(s.pid, SIGKILL);
    waitpid(s.pid, &s.status, 0);
  }
  if (s.master >= 0) close(s.master);
  if (s.vt != nullptr) vterm_free(s.vt);
}

// Waits at most `timeout` for output, less if some is there. The result of poll is not needed, as
// Drain finds out by reading.
void PtySession::Pump(std::chrono::milliseconds timeout) {
  State& s = *state_;
  pollfd in{s.master, POLLIN, 0};
  poll(&in, 1, static_cast<int>(timeout.count()));
  s.Drain();
  s.Reap();
}

// The condition is tested at least once, even with a zero timeout. Waits are cut to 20 ms because
// an exit or a mode change may come without any output to wake poll.
bool PtySession::WaitFor(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    Pump();
    if (condition()) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    Pump(std::min(left, std::chrono::milliseconds(20)));
  }
}

bool PtySession::WaitForText(std::string_view utf8, std::chrono::milliseconds timeout) {
  return WaitFor([&] { return ScreenContains(utf8); }, timeout);
}

bool PtySession::WaitForExit(std::chrono::milliseconds timeout) {
  const bool ended = WaitFor([this] { return exited(); }, timeout);
  // Pump drains before it reaps, so bytes written between the two steps are still to be read.
  if (ended) state_->Drain();
  return ended;
}

void PtySession::SendKeys(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(state_->master, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      // The terminal's input queue is full. Pumping also takes the program's output, without which
      // a program blocked on writing might never get to read its keys.
      Pump(std::chrono::milliseconds(5));
    } else {
      throw std::runtime_error("PtySession: cannot send keys");
    }
  }
}

void PtySession::Signal(int sig) {
  if (state_->reaped) return;
  if (state_->job_control) {
    // The job is the terminal's foreground process group.
    const pid_t job = tcgetpgrp(state_->master);
    // A negative pid addresses the whole process group.
    if (job > 0) kill(-job, sig);
    return;
  }
  kill(state_->pid, sig);
}

// The command may itself hold spaces and parentheses, as in "412 (a (b) c) T 1", hence the search
// from the end. If the process is gone, the line is empty and the answer is false.
bool PtySession::Stopped() const {
  const pid_t pid = state_->job_control ? tcgetpgrp(state_->master) : state_->pid;
  if (pid <= 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // pid (command) state ...: the state follows the last ")".
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
}

void PtySession::Resize(int rows, int cols) {
  State& s = *state_;
  s.rows = rows;
  s.cols = cols;
  // The emulator changes first, because the ioctl sends SIGWINCH and the program may redraw for
  // the new size at once.
  vterm_set_size(s.vt, rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(s.master, TIOCSWINSZ, &size);
}

// Rows and columns count from 1 here and from 0 in libvterm. An empty cell gives a space, and only
// the first code point of a cell is kept, so combining marks are dropped.
PtyCell PtySession::Cell(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(state_->screen, VTermPos{row - 1, col - 1}, &cell);
  PtyCell result;
  result.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
  result.fg = ColorIndex(cell.fg, true);
  result.bg = ColorIndex(cell.bg, false);
  result.fg_rgb = ColorRgb(cell.fg);
  result.bg_rgb = ColorRgb(cell.bg);
  result.blink = cell.attrs.blink != 0;
  return result;
}

std::string PtySession::RowText(int row) const {
  std::string text;
  for (int col = 1; col <= state_->cols; ++col) AppendUtf8(text, Cell(row, col).glyph);
  return text;
}

// Searches row by row, so text that wraps onto the next row is not found.
bool PtySession::ScreenContains(std::string_view utf8) const {
  for (int row = 1; row <= state_->rows; ++row) {
    if (RowText(row).find(utf8) != std::string::npos) return true;
  }
  return false;
}

PtyCursor PtySession::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(state_->vt), &pos);
  return PtyCursor{pos.row + 1, pos.col + 1, state_->cursor_visible};
}

// The colours and blink that the next character written would get; the other fields keep their
// defaults.
PtyCell PtySession::pen() const {
  const VTermState* state = vterm_obtain_state(state_->vt);
  VTermValue value{};
  PtyCell pen;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  pen.fg = ColorIndex(value.color, true);
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  pen.bg = ColorIndex(value.color, false);
  vterm_state_get_penattr(state, VTERM_ATTR_BLINK, &value);
  pen.blink = value.boolean != 0;
  return pen;
}

// Takes line mode being off as the sign of a key wait. If line mode is not back within 2 seconds
// of the key, the key is sent again, until the deadline; an ended program counts as success.
bool PtySession::PressKeyInKeyWait(std::string_view key, std::chrono::milliseconds timeout) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const auto in_wait = [this] { return exited() || !mode().canonical; };
  while (std::chrono::steady_clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!WaitFor(in_wait, left)) return false;
    if (exited()) return true;
    SendKeys(key);
    // The wait is over when line mode is back or the program has ended.
    if (WaitFor([this] { return exited() || mode().canonical; }, 2s)) return true;
  }
  return false;
}

PtyMode PtySession::mode() const {
  termios mode{};
  if (tcgetattr(state_->master, &mode) != 0) throw std::runtime_error("PtySession: no mode");
  return PtyMode{(mode.c_lflag & ICANON) != 0, (mode.c_lflag & ECHO) != 0};
}

// Reads the current settings first, so that only the two flags change.
void PtySession::SetMode(const PtyMode& wanted) {
  termios mode{};
  if (tcgetattr(state_->master, &mode) != 0) throw std::runtime_error("PtySession: no mode");
  const auto set = [&](tcflag_t flag, bool on) {
    mode.c_lflag = on ? (mode.c_lflag | flag) : (mode.c_lflag & ~flag);
  };
  set(ICANON, wanted.canonical);
  set(ECHO, wanted.echo);
  if (tcsetattr(state_->master, TCSANOW, &mode) != 0) {
    throw std::runtime_error("PtySession: cannot set the mode");
  }
}

const std::string& PtySession::output() const { return state_->output; }
int PtySession::rows() const { return state_->rows; }
int PtySession::cols() const { return state_->cols; }
int PtySession::pid() const { return state_->pid; }
bool PtySession::exited() const { return state_->reaped; }

// Gives -1 while the program runs and also when a signal ended it; term_signal tells the two
// apart.
int PtySession::exit_code() const {
  return state_->reaped && WIFEXITED(state_->status) ? WEXITSTATUS(state_->status) : -1;
}

int PtySession::term_signal() const {
  return state_->reaped && WIFSIGNALED(state_->status) ? WTERMSIG(state_->status) : 0;
}

bool PtySession::core_dumped() const {
  return state_->reaped && WIFSIGNALED(state_->status) && WCOREDUMP(state_->status);
}

}  // namespace quentix::pty
