#include "quentix/report_text.h"

namespace quentix {

// A path here is the file system's own bytes: shown as they are where they are UTF-8.
std::string PrintableDosPath(std::string_view bytes, std::size_t limit) { return Printable(bytes, limit); }

// The remedies here are shell commands.
std::string FileWord(const RunFile& file) { return ShellWord(file.host_path.empty() ? file.typed : file.host_path); }

}  // namespace quentix
