#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/host_path.h"
#include "files/path_folding.h"
#include "files/text.h"

namespace quentix::files {

// A host's directories as the DOS-name lookup sees them. Host paths are the host's own, made
// here and never converted on their way to the host's calls; the lookup only joins them and
// asks about them. Names are the bytes of a DOS path (code page 437
// characters), as the lookup folds and compares them.
class DirectoryListing {
 public:
  virtual ~DirectoryListing() = default;

  // The host path of a drive's root directory; nothing when the host has no such drive.
  virtual std::optional<HostPath> Root(char drive) const = 0;
  // The host path of `name` inside `directory`; with an empty name, the directory itself named
  // as one (a path that ends in a separator).
  virtual HostPath Join(const HostPath& directory, std::string_view name) const = 0;
  // The host path of the entry the host itself finds by this name in the directory, if any: the
  // entry of exactly these bytes, or of the name as the host matches names (a symbolic link
  // counts as itself).
  virtual std::optional<HostPath> FindByName(const HostPath& directory, std::string_view name) const = 0;
  // Whether the path leads to a directory.
  virtual bool IsDirectory(const HostPath& path) const = 0;
  // Whether the host keeps this folded name for one of its devices in every directory, so the
  // last component of a path that is such a name reaches the host as typed.
  virtual bool IsDeviceName(std::string_view name) const = 0;
  // Calls `visit` with the name of every entry of the directory but "." and ".."; nothing
  // when it cannot be read. An entry whose name has no DOS bytes is left out.
  virtual void VisitNames(const HostPath& directory, const std::function<void(std::string_view)>& visit) const = 0;
};

// Where a folded path leads on the host.
struct Location {
  enum class State { kFound, kMissingFile, kMissingDirectory };
  // Why a path led no further: a drive the host does not have, a name not found, or a name
  // on the way that is not a directory.
  enum class Missing { kNothing, kDrive, kEntry, kNotADirectory };
  State state = State::kMissingDirectory;
  // The file found; the directory a missing file would be made in; for a missing directory
  // the host path as far as it led (empty for a drive the host does not have).
  HostPath host_path;
  Text creation_name;  // a missing file: its name as typed, in DOS form
  Text device;         // a last component the host keeps for one of its devices, as typed
  Missing missing = Missing::kDrive;
};

// Follows a folded path from its drive's root, component by component: each finds the entry
// the host finds by that name, else the first entry in byte order whose folded name is the same
// DOS name. A last component the host keeps for a device is taken as typed.
Location LocateDosPath(const FoldedPath& path, const DirectoryListing& listing);

}  // namespace quentix::files
