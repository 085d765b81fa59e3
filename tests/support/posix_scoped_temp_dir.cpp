/*
 * Makes a uniquely named directory on POSIX hosts and, when the object ends, deletes it with its
 * contents.
 */
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tests/support/scoped_temp_dir.h"

namespace quentix::testing {

ScopedTempDir::ScopedTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quentix-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so it needs this writable buffer, which holds the name
  // of the new directory afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ignored;
  // Tests may leave read-only directories behind; make them writable before removing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace quentix::testing
