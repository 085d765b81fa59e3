#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/standard_streams.h"

namespace quentix::files {
namespace {

bool g_closed[2] = {false, false};  // standard input, standard output

}  // namespace

void SecureStandardStreams() {
  // In order: the lowest free descriptor is the one /dev/null takes, so each closed one is
  // filled in turn and no later open of the run can land on it.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", (fd == STDIN_FILENO ? O_RDONLY : O_WRONLY) | O_NOCTTY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
    if (fd != STDERR_FILENO) g_closed[fd] = true;
  }
}

bool StandardStreamClosed(StandardStream stream) { return g_closed[stream == StandardStream::kInput ? 0 : 1]; }

}  // namespace quentix::files
