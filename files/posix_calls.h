#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>

namespace quentix::files {

// The system calls the host files and the wait make, behind one table: a test puts its own
// function in a slot to make a call fail with EINTR or EAGAIN, come back short, or let a
// signal land just before it. The program itself never changes the table.
struct PosixCalls {
  ssize_t (*read)(int fd, void* bytes, std::size_t size);
  ssize_t (*write)(int fd, const void* bytes, std::size_t size);
  int (*open)(const char* path, int flags, mode_t mode);
  int (*ppoll)(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask);
};

// The table in use: the host's own calls unless a test has put others in.
PosixCalls& SystemCalls();

}  // namespace quentix::files
