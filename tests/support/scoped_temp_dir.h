#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quentix::testing {

// A fresh directory under the system's temporary directory, removed with all it holds.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes a file of exactly these bytes, relative to the directory.
  std::filesystem::path WriteFile(std::string_view name, std::string_view bytes) const;
  // The whole content of a file, relative to the directory.
  std::string ReadFile(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace quentix::testing
