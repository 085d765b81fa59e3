#pragma once

#include "files/dos_name_lookup.h"

namespace quentix::files {

// The one drive the POSIX host file services offer.
inline constexpr char kHostDrive = 'C';

// The directories of a POSIX host: drive C:'s root is "/", names are joined by "/", and the
// host finds an entry by its exact bytes only. There are no device names in its directories.
class PosixDirectoryListing final : public DirectoryListing {
 public:
  std::optional<HostPath> Root(char drive) const override;
  HostPath Join(const HostPath& directory, std::string_view name) const override;
  std::optional<HostPath> FindByName(const HostPath& directory, std::string_view name) const override;
  bool IsDirectory(const HostPath& path) const override;
  bool IsDeviceName(std::string_view) const override { return false; }
  void VisitNames(const HostPath& directory, const std::function<void(std::string_view)>& visit) const override;
};

}  // namespace quentix::files
