#pragma once

#include "files/dos_name_lookup.h"

namespace quentix::files {

// The one drive the POSIX host file services offer.
inline constexpr char kHostDrive = 'C';

// The directories of a POSIX host: drive C:'s root is "/", names are joined by "/", and the
// host finds an entry by its exact bytes only. There are no device names in its directories.
class PosixDirectoryListing final : public DirectoryListing {
 public:
  std::optional<std::string> Root(char drive) const override;
  std::string Join(const std::string& directory, std::string_view name) const override;
  std::optional<std::string> FindByName(const std::string& directory, std::string_view name) const override;
  bool IsDirectory(const std::string& path) const override;
  bool IsDeviceName(std::string_view) const override { return false; }
  void VisitNames(const std::string& directory, const std::function<void(std::string_view)>& visit) const override;
};

}  // namespace quentix::files
