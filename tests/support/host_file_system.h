#pragma once

#include <memory>

#include "files/file_system.h"

namespace quentix::testing {

// The real file services of the host the tests run on (posix_ or windows_host_file_system.cpp).
std::unique_ptr<files::FileSystem> MakeHostFileSystem();

// A drive letter the host does not have.
char MissingDrive();

}  // namespace quentix::testing
