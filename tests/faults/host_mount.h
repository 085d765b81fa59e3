#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace quentix::faults {

// A small tmpfs mounted on a fresh directory for the length of a scope, where the machine lets
// the test mount one (as root, with mounting allowed). `reason` says why not otherwise.
class ScopedTmpfs {
 public:
  ScopedTmpfs(const std::filesystem::path& where, std::size_t bytes);
  ~ScopedTmpfs();
  ScopedTmpfs(const ScopedTmpfs&) = delete;
  ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }
  const std::filesystem::path& path() const { return path_; }
  // Makes the mounted file system read-only; false (with the reason) when it cannot.
  bool MakeReadOnly();

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string reason_;
};

}  // namespace quentix::faults
