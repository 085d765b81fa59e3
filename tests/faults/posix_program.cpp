/*
 * Starts a child process on chosen standard streams, feeds, signals and reaps it, and asks the
 * kernel about processes, pipes and file locks. The Program constructor forks and keeps the pid
 * and the write end of the input pipe. Wait stores the ending in status_; from then on Signal and
 * the destructor leave the pid alone, since the kernel may give a reaped pid to another process.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/faults/program.h"

extern char** environ;

namespace quentix::faults {
namespace {

int OpenOr(const std::filesystem::path& path, int flags, const char* fallback) {
  return open(path.empty() ? fallback : path.c_str(), flags, 0644);
}

}  // namespace

Program::Program(const ProgramOptions& options) {
  // Everything the child needs is made before the fork.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  for (const std::string& entry : options.env) environment.push_back(entry);
  // These pointers lead into the strings of environment, so they are taken only once that vector
  // has stopped growing. argv depends on arguments in the same way.
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> arguments = options.argv;
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int pipe_ends[2] = {-1, -1};
  if (options.stdin_pipe && pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  const int in = options.stdin_pipe ? pipe_ends[0] : OpenOr(options.stdin_path, O_RDONLY, "/dev/null");
  // A duplicate, so that closing out below leaves the caller's own descriptor open.
  const int out = options.stdout_fd >= 0 ? fcntl(options.stdout_fd, F_DUPFD_CLOEXEC, 0)
                                         : OpenOr(options.stdout_path, O_WRONLY | O_CREAT | O_TRUNC, "/dev/null");
  const int err = OpenOr(options.stderr_path, O_WRONLY | O_CREAT | O_TRUNC, "/dev/null");
  if (in < 0 || out < 0 || err < 0) throw std::runtime_error("cannot open the standard streams");

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("cannot fork");
  if (pid_ == 0) {
    // The streams are already open, so their relative paths were resolved in the test's directory,
    // while a relative argv[0] is looked up in the new one. A failed chdir shows as exit code 126,
    // a failed execve as 127.
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // Only the three standard streams go to the program.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    // An ignored signal stays ignored across execve, so the default is put back for the program.
    signal(SIGPIPE, SIG_DFL);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // With the parent's read end closed, a write after the child has gone fails instead of filling
  // the pipe.
  close(in);
  close(out);
  close(err);
  if (options.stdin_pipe) input_ = pipe_ends[1];
}

Program::~Program() {
  CloseInput();
  if (!status_) {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

bool Program::Write(std::string_view bytes) {
  // A program that has stopped reading must not kill the test.
  struct sigaction ignore {};
  struct sigaction before {};
  // With SIGPIPE ignored, a write to a pipe without a reader returns EPIPE. The setting holds for
  // the whole process, so the old one is restored before returning.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &before);
  bool ok = true;
  while (!bytes.empty()) {
    const ssize_t n = write(input_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  sigaction(SIGPIPE, &before, nullptr);
  return ok;
}

void Program::CloseInput() {
  if (input_ >= 0) close(input_);
  // The -1 makes a second call harmless; the destructor calls this again.
  input_ = -1;
}

void Program::Signal(int signal) {
  if (!status_) kill(pid_, signal);
}

// The child is polled before the deadline is checked, so a timeout of 0 still notices a program
// that has ended. Later calls return the stored status.
std::optional<ExitStatus> Program::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      ExitStatus result;
      result.exited = WIFEXITED(status);
      // Ended by SIGTERM (15), the result is code -1 and signal 15, and shell() gives 143.
      result.code = result.exited ? WEXITSTATUS(status) : -1;
      result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      status_ = result;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return status_;
}

HeldFifo::HeldFifo(const std::filesystem::path& path) {
  if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make " + path.string());
  // Open for reading and writing, which does not wait for another end.
  fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error("cannot open " + path.string());
}

HeldFifo::~HeldFifo() {
  if (fd_ >= 0) close(fd_);
}

// The object is itself a reader of the FIFO, so a full FIFO makes this wait rather than fail.
bool HeldFifo::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::size_t HeldFifo::Unread() const {
  int count = 0;
  return ioctl(fd_, FIONREAD, &count) == 0 ? static_cast<std::size_t>(count) : 0;
}

std::size_t HeldFifo::Capacity() const {
  const int size = fcntl(fd_, F_GETPIPE_SZ);
  return size > 0 ? static_cast<std::size_t>(size) : 0;
}

ExitStatus RunToEnd(const ProgramOptions& options, std::chrono::milliseconds timeout) {
  Program program(options);
  const std::optional<ExitStatus> status = program.Wait(timeout);
  // The throw destroys program, which kills and reaps the child.
  if (!status) throw std::runtime_error("the program did not end in time");
  return *status;
}

std::vector<std::string> OpenDescriptors(int pid) {
  std::vector<std::pair<int, std::string>> found;
  const std::filesystem::path directory = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    found.emplace_back(std::stoi(entry.path().filename().string()),
                       error ? std::string("?") : target.string());
  }
  // Sorted as numbers, so 10 follows 9; as text it would come before 2.
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (const auto& [fd, target] : found) names.push_back(std::to_string(fd) + " -> " + target);
  return names;
}

long PeakResidentKiB(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  // Reads the first word of each line and skips the rest until the peak's line; "VmHWM: 5120 kB"
  // gives 5120. Without such a line the result is -1.
  while (status >> key) {
    if (key == "VmHWM:") {
      long kib = -1;
      status >> kib;
      return kib;
    }
    status.ignore(4096, '\n');
  }
  return -1;
}

bool FileIsLocked(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A shared lock conflicts only with an exclusive one, and LOCK_NB reports that at once instead
  // of waiting.
  const bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);  // closing drops a lock this test took
  return locked;
}

void Pause(std::chrono::microseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace quentix::faults
