#include <windows.h>

#include <cwchar>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tests/support/scoped_temp_dir.h"

namespace quentix::testing {

ScopedTempDir::ScopedTempDir() {
  // A name of eight characters, so a DOS path names this directory and no other: the
  // process id and a count, in hex. A name some other run holds is skipped.
  static unsigned made = 0;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    wchar_t name[16];
    swprintf(name, 16, L"Q%03X%04X", static_cast<unsigned>(GetCurrentProcessId() & 0xFFFU), ++made & 0xFFFFU);
    std::filesystem::path candidate = base / name;
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = std::move(candidate);
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  throw std::runtime_error("cannot make a temporary directory");
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quentix::testing
