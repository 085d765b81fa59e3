#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "files/path_folding.h"
#include "files/text.h"

namespace quentix::files {

// The one drive the host file services offer.
inline constexpr char kHostDrive = 'C';

// A host's directories as the DOS-name lookup sees them. Host paths are the host's own; the
// lookup only joins them and asks about them.
class DirectoryListing {
 public:
  virtual ~DirectoryListing() = default;

  // The host path of the root directory of drive C:.
  virtual std::string Root() const = 0;
  // The host path of `name` inside `directory`; with an empty name, the directory itself named
  // as one (a path that ends in a separator).
  virtual std::string Join(const std::string& directory, std::string_view name) const = 0;
  // Whether the host has an entry at exactly this path (a symbolic link counts as itself).
  virtual bool Exists(const std::string& path) const = 0;
  // Whether the path leads to a directory.
  virtual bool IsDirectory(const std::string& path) const = 0;
  // Calls `visit` with the name of every entry of the directory but "." and ".."; nothing
  // when it cannot be read.
  virtual void VisitNames(const std::string& directory, const std::function<void(std::string_view)>& visit) const = 0;
};

// Where a folded path leads on the host.
struct Location {
  enum class State { kFound, kMissingFile, kMissingDirectory };
  State state = State::kMissingDirectory;
  // The file found; the directory a missing file would be made in; for a missing directory
  // the host path as far as it led.
  std::string host_path;
  Text creation_name;  // a missing file: its name as typed, in DOS form
  int error = 0;       // why the path led no further: ENOENT or ENOTDIR
};

// Follows a folded path from the root, component by component: each finds the entry of the
// same bytes, else the first entry in byte order whose folded name is the same DOS name. A
// path on another drive leads nowhere.
Location LocateDosPath(const FoldedPath& path, const DirectoryListing& listing);

}  // namespace quentix::files
