#include "files/dos_name_lookup.h"

#include <optional>
#include <utility>

#include "files/dos_name.h"

namespace quentix::files {
namespace {

// The host path of the entry of a directory that a folded component names: the entry the host
// finds by that name, else the first in byte order whose folded name is the same DOS name.
std::optional<HostPath> FindEntry(const DirectoryListing& listing, const HostPath& directory,
                                  std::string_view component) {
  if (std::optional<HostPath> named = listing.FindByName(directory, component)) return named;
  std::optional<std::string> found;
  listing.VisitNames(directory, [&](std::string_view name) {
    if (found && name >= *found) return;
    const std::optional<Text> folded = FoldComponent(name);
    if (folded && SameDosName(*folded, component)) found = std::string(name);
  });
  if (!found) return std::nullopt;
  return listing.Join(directory, *found);
}

}  // namespace

Location LocateDosPath(const FoldedPath& path, const DirectoryListing& listing) {
  Location location;
  if (path.full.size() < 3 || path.full[1] != ':') return location;
  const std::optional<HostPath> root = listing.Root(path.full[0]);
  if (!root) return location;  // a drive the host does not have
  HostPath directory = *root;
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
    const std::string_view typed = std::string_view(path.typed).substr(begin, end - begin);
    if (last && listing.IsDeviceName(component)) {
      directory = listing.Join(directory, typed);
      location.device = Text(typed);
      break;
    }
    std::optional<HostPath> entry = FindEntry(listing, directory, component);
    if (!entry) {
      location.host_path = directory;
      location.missing = listing.IsDirectory(directory) ? Location::Missing::kEntry : Location::Missing::kNotADirectory;
      if (!last || location.missing == Location::Missing::kNotADirectory) return location;
      location.state = Location::State::kMissingFile;
      location.creation_name = DosDirectoryName(typed);
      return location;
    }
    directory = std::move(*entry);
    if (last) break;
    begin = end;
  }
  location.state = Location::State::kFound;
  location.missing = Location::Missing::kNothing;
  location.host_path = directory;
  return location;
}

}  // namespace quentix::files
