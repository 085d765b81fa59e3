#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>

#include "files/posix_wait.h"

namespace quentix::files {

// How a write ended.
enum class Written {
  kAll,      // every byte went out
  kCut,      // a stop, or the deadline, ended a wait for room
  kRefused,  // the host refused a write
};

// The one writer of a POSIX descriptor, for the terminal, the redirected texts and the host
// files alike. It never changes the descriptor's flags (it may be standard output, shared with
// the shell) and never blocks outside the one wait: where a write could block (a pipe, a
// terminal, a device), the bytes go in pieces the descriptor takes without blocking, each once
// it polls writable. What the descriptor is, is asked once, when the writer is made.
class PosixWriter {
 public:
  explicit PosixWriter(int fd);

  int fd() const { return fd_; }

  // Writes `bytes`, going on after interruptions and partial writes and waiting while the
  // descriptor is full, until all are written, a stop ends a wait, or the host refuses a write
  // (`refused` its error number; 0 for a write that took nothing). `bytes` keeps what is left.
  // `before_waiting` is called before each wait that may last.
  Written Write(std::string_view& bytes, int& refused, const std::function<void()>& before_waiting = {}) const;

  // The way out after a stop: writes what the descriptor takes within `patience`, stops or
  // not, then gives up. True when every byte went out.
  bool WriteWithin(std::string_view bytes, std::chrono::milliseconds patience) const;

 private:
  Written WriteWaiting(std::string_view& bytes, WaitDeadline deadline, OnStop on_stop, int& refused,
                       const std::function<void()>& before_waiting) const;

  int fd_;
  std::size_t piece_;  // the most one write hands the descriptor
};

// The file `path` names opened again for writing, not to block: a description of the
// program's own, whose flags it may set (unlike standard output's, which it shares with the
// shell). -1 with errno set where it cannot be opened.
int OpenOwnDescriptorForWriting(const char* path);

}  // namespace quentix::files
