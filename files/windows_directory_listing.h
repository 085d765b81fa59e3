#pragma once

#include "files/dos_name_lookup.h"

namespace quentix::files {

// The directories of a Windows host. Host paths are the host's UTF-16 paths ("C:\", then names
// joined by "\"), in their long form at the calls where they are long (windows_call_path.h);
// names are their code page 437 bytes. The drives are the host's
// own; the host finds an entry by its name in any case and by its short name; NUL, CON, AUX,
// PRN, COM1-9 and LPT1-9, with any extension, are its devices in every directory. A wildcard
// finds no entry, and a name with no code page 437 form is not listed.
class WindowsDirectoryListing final : public DirectoryListing {
 public:
  std::optional<HostPath> Root(char drive) const override;
  HostPath Join(const HostPath& directory, std::string_view name) const override;
  std::optional<HostPath> FindByName(const HostPath& directory, std::string_view name) const override;
  bool IsDirectory(const HostPath& path) const override;
  bool IsDeviceName(std::string_view name) const override;
  void VisitNames(const HostPath& directory, const std::function<void(std::string_view)>& visit) const override;
};

}  // namespace quentix::files
