/*
 * Mounts a tmpfs of a given size for as long as an object lives and can turn it read-only once
 * files are in it. A refused mount or remount is kept as text in reason_, not thrown.
 */
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/faults/host_mount.h"

namespace quentix::faults {

ScopedTmpfs::ScopedTmpfs(const std::filesystem::path& where, std::size_t bytes) : path_(where) {
  std::filesystem::create_directories(path_);
  if (geteuid() != 0) {
    reason_ = "mounting a tmpfs needs root";
    return;
  }
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    reason_ = std::string("mounting a tmpfs was refused: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

ScopedTmpfs::~ScopedTmpfs() {
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
}

bool ScopedTmpfs::MakeReadOnly() {
  if (!mounted_) return false;
  // A remount replaces the flags, so nosuid and nodev are named again or they would be dropped.
  if (mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
            nullptr) != 0) {
    reason_ = std::string("remounting read-only was refused: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace quentix::faults
