#pragma once

#include <filesystem>
#include <string>

namespace quentix::files {

// A path as the host's own calls take it: bytes on POSIX, UTF-16 on Windows. It is made by the
// host's directory listing and goes to the host's calls as it is; only the reports convert it.
using HostPath = std::filesystem::path::string_type;

// The host path in UTF-8, for the reports on standard error.
std::string HostPathText(const HostPath& path);

}  // namespace quentix::files
