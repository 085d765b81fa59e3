/*
 * Answers questions about host directories straight from the file system, keeping no state between
 * calls. A failed host call reads as an absent entry, a non-directory or an empty listing, never
 * as an error.
 */
#include "files/posix_directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>

namespace quentix::files {

std::optional<HostPath> PosixDirectoryListing::Root(char drive) const {
  if (drive != kHostDrive) return std::nullopt;
  return "/";
}

HostPath PosixDirectoryListing::Join(const HostPath& directory, std::string_view name) const {
  HostPath path = directory;
  // Keeps the root from doubling its separator: "/" and "PCB" give "/PCB".
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

std::optional<HostPath> PosixDirectoryListing::FindByName(const HostPath& directory,
                                                             std::string_view name) const {
  HostPath path = Join(directory, name);
  struct stat status {};
  // lstat finds a symbolic link even when its target is gone; IsDirectory follows the link
  // instead.
  if (lstat(path.c_str(), &status) != 0) return std::nullopt;
  return path;
}

bool PosixDirectoryListing::IsDirectory(const HostPath& path) const {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void PosixDirectoryListing::VisitNames(const HostPath& directory,
                                       const std::function<void(std::string_view)>& visit) const {
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    // The view points into readdir's entry, so visit must copy a name it keeps.
    if (name != "." && name != "..") visit(name);
  }
  closedir(listing);
}

}  // namespace quentix::files
