#include "quentix/report_text.h"

namespace quentix {

// A path's bytes reach Windows as code page 437 characters, so they are shown as those.
std::string PrintableDosPath(std::string_view bytes, std::size_t limit) { return PrintableCp437(bytes, limit); }

// The remedies here are things to do in Windows' own programs, and name the file as Windows
// writes a path: quoted where a blank would end it.
std::string FileWord(const RunFile& file) {
  std::string word = file.host_path.empty() ? PrintableCp437(file.typed, file.typed.size())
                                            : Printable(file.host_path, file.host_path.size());
  if (!word.empty() && word.find(' ') == std::string::npos) return word;
  return '"' + word + '"';
}

}  // namespace quentix
