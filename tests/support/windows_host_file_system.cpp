/*
 * Gives tests the host's file system and an unused drive letter.
 */
#include <windows.h>

#include "files/host_file_system.h"
#include "tests/support/host_file_system.h"

namespace quentix::testing {

std::unique_ptr<files::FileSystem> MakeHostFileSystem() { return std::make_unique<files::HostFileSystem>(); }

char MissingDrive() {
  const DWORD drives = GetLogicalDrives();
  for (char drive = 'Z'; drive >= 'D'; --drive) {
    // Bit 0 is A:, so D: is bit 3.
    if (((drives >> (drive - 'A')) & 1U) == 0) return drive;
  }
  // D: to Z: are all taken.
  return '\0';
}

}  // namespace quentix::testing
