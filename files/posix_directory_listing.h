#pragma once

#include "files/dos_name_lookup.h"

namespace quentix::files {

// The directories of a POSIX host: drive C:'s root is "/", names are joined by "/".
class PosixDirectoryListing final : public DirectoryListing {
 public:
  std::string Root() const override { return "/"; }
  std::string Join(const std::string& directory, std::string_view name) const override;
  bool Exists(const std::string& path) const override;
  bool IsDirectory(const std::string& path) const override;
  void VisitNames(const std::string& directory, const std::function<void(std::string_view)>& visit) const override;
};

}  // namespace quentix::files
