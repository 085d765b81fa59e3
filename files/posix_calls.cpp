/*
 * Fills one shared, changeable table of system calls; open goes through a wrapper because it is
 * variadic.
 */
#include "files/posix_calls.h"

#include <fcntl.h>
#include <unistd.h>

namespace quentix::files {
namespace {

int OpenFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

}  // namespace

PosixCalls& SystemCalls() {
  static PosixCalls calls{::read, ::write, OpenFile, ::ppoll};
  return calls;
}

}  // namespace quentix::files
