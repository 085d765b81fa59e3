#include "quentix/working_directory_remedies.h"

#include "files/host_path.h"
#include "files/windows_drives.h"
#include "quentix/report_text.h"

namespace quentix {
namespace {

// The share a UNC path is on: \\server\share of \\server\share\dir.
files::HostPath ShareOf(const files::HostPath& path) {
  if (!path.starts_with(L"\\\\")) return path;
  const std::size_t server_end = path.find(L'\\', 2);
  if (server_end == files::HostPath::npos) return path;
  return path.substr(0, path.find(L'\\', server_end + 1));
}

}  // namespace

// A network share has a drive letter only where one is mapped to it.
std::optional<std::string> WorkingDirectoryOnNoDriveRemedy() {
  const files::HostPath directory = files::WindowsWorkingDirectory();
  std::string remedy = "the working directory ";
  remedy += Printable(files::HostPathText(directory));
  remedy += " is on a network share, with no drive letter for a path without one; map the share to a drive letter (";
  remedy += "net use * ";
  remedy += Printable(files::HostPathText(ShareOf(directory)));
  remedy += " gives it the next free one) and start quentix from there, or start it from a folder on a drive";
  return remedy;
}

// Windows gives such a name its short (8.3) name where the volume keeps short names.
std::optional<std::string> CurrentDirectoryWithoutDosNameRemedy() {
  return "a folder of the current directory has a name with no code page 437 form, and no short (8.3) name "
         "stands for it; start quentix from a folder whose path has only code page 437 characters, or name "
         "the file by a path from the root of its drive";
}

}  // namespace quentix
