#include "quentix/line_end_remedies.h"

namespace quentix {

std::string ConfigurationLineEndRemedy(std::string_view, std::string_view file) {
  // Notepad ends the lines of a file it makes with CR LF, but keeps those of a file it opens.
  std::string remedy = "save ";
  remedy += file;
  remedy += " with Windows (CR LF) line ends: write it anew in Notepad, or convert it in an editor that offers it";
  return remedy;
}

std::string CallerLogLineEndRemedy(std::string_view file, bool /*from_standard_input*/) {
  std::string remedy = "convert it, e.g. save ";
  remedy += file;
  remedy += " with Windows (CR LF) line ends from an editor that offers them";
  return remedy;
}

}  // namespace quentix
