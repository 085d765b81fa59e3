#include "files/host_file_system.h"
#include "tests/support/host_file_system.h"

namespace quentix::testing {

std::unique_ptr<files::FileSystem> MakeHostFileSystem() { return std::make_unique<files::HostFileSystem>(); }

// The POSIX host offers drive C: only.
char MissingDrive() { return 'D'; }

}  // namespace quentix::testing
