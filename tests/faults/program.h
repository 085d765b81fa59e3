#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quentix::faults {

// How a started program ended.
struct ExitStatus {
  bool exited = false;
  int code = -1;   // when it exited
  int signal = 0;  // when a signal ended it
  // The status as a shell reports it: the exit code, or 128 + the signal.
  int shell() const { return exited ? code : 128 + signal; }
};

struct ProgramOptions {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::filesystem::path directory;
  // Standard input: this file, else a pipe the test writes (stdin_pipe), else /dev/null.
  std::filesystem::path stdin_path;
  bool stdin_pipe = false;
  // Standard output and error: these files, else /dev/null.
  std::filesystem::path stdout_path;
  std::filesystem::path stderr_path;
  // When set, standard output is this descriptor of the test's, duplicated: the same open file
  // description, shared as a shell shares its terminal.
  int stdout_fd = -1;
  // Extra environment entries "NAME=value".
  std::vector<std::string> env;
};

// A program started in the background; killed and reaped when the object goes, if still running.
class Program {
 public:
  explicit Program(const ProgramOptions& options);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  int pid() const { return pid_; }
  // Writes to the program's standard input pipe; false when the program no longer reads it.
  bool Write(std::string_view bytes);
  void CloseInput();
  void Signal(int signal);
  // The exit status once the program has ended, or nothing when the timeout passed first.
  std::optional<ExitStatus> Wait(std::chrono::milliseconds timeout);

 private:
  int pid_ = -1;
  int input_ = -1;
  std::optional<ExitStatus> status_;
};

// A FIFO that the test holds open at both ends, so that the program's open of it never waits
// and its reading never meets an end: a pipe that stays open (a log that waits for more) or one
// nobody reads (an output that fills).
class HeldFifo {
 public:
  explicit HeldFifo(const std::filesystem::path& path);
  ~HeldFifo();
  HeldFifo(const HeldFifo&) = delete;
  HeldFifo& operator=(const HeldFifo&) = delete;

  bool Write(std::string_view bytes);
  // The bytes written into the FIFO and not yet read, and how many it holds at most.
  std::size_t Unread() const;
  std::size_t Capacity() const;

 private:
  int fd_ = -1;
};

// Starts the program and waits for its end (fails the test after the timeout).
ExitStatus RunToEnd(const ProgramOptions& options,
                    std::chrono::milliseconds timeout = std::chrono::minutes(2));

// What each open descriptor of a running process names, in descriptor order ("0 -> /dev/null").
std::vector<std::string> OpenDescriptors(int pid);
// The process's peak resident memory so far, in KiB.
long PeakResidentKiB(int pid);

// True when another process holds an exclusive lock (flock) on the file.
bool FileIsLocked(const std::filesystem::path& path);

// Sleeps the test for the duration.
void Pause(std::chrono::microseconds duration);

}  // namespace quentix::faults
