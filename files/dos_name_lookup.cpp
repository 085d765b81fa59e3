#include "files/dos_name_lookup.h"

#include <cerrno>
#include <optional>

#include "files/dos_name.h"

namespace quentix::files {
namespace {

// The entry of a directory that a folded component names: the entry of exactly these bytes,
// else the first in byte order whose folded name is the same DOS name.
std::optional<std::string> FindEntry(const DirectoryListing& listing, const std::string& directory,
                                     std::string_view component) {
  if (listing.Exists(listing.Join(directory, component))) return std::string(component);
  std::optional<std::string> found;
  listing.VisitNames(directory, [&](std::string_view name) {
    if (found && name >= *found) return;
    const std::optional<Text> folded = FoldComponent(name);
    if (folded && SameDosName(*folded, component)) found = std::string(name);
  });
  return found;
}

}  // namespace

Location LocateDosPath(const FoldedPath& path, const DirectoryListing& listing) {
  Location location;
  if (path.full.size() < 3 || path.full[0] != kHostDrive) return location;  // no other drive exists
  std::string directory = listing.Root();
  std::size_t begin = 2;
  for (;;) {
    while (begin < path.full.size() && (path.full[begin] == '\\' || path.full[begin] == '/')) ++begin;
    std::size_t end = path.full.find_first_of("\\/", begin);
    if (end == Text::npos) end = path.full.size();
    if (begin == end) {
      directory = listing.Join(directory, {});  // the path ends in a separator: it names a directory
      break;
    }
    const bool last = end == path.full.size();
    const std::string_view component = std::string_view(path.full).substr(begin, end - begin);
    const std::optional<std::string> entry = FindEntry(listing, directory, component);
    if (!entry) {
      location.host_path = directory;
      location.error = listing.IsDirectory(directory) ? ENOENT : ENOTDIR;
      if (!last || location.error == ENOTDIR) return location;
      location.state = Location::State::kMissingFile;
      location.creation_name = DosDirectoryName(std::string_view(path.typed).substr(begin, end - begin));
      return location;
    }
    directory = listing.Join(directory, *entry);
    if (last) break;
    begin = end;
  }
  location.state = Location::State::kFound;
  location.host_path = directory;
  return location;
}

}  // namespace quentix::files
