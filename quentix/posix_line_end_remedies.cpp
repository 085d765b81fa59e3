#include "quentix/line_end_remedies.h"

namespace quentix {

std::string ConfigurationLineEndRemedy(std::string_view shell_values, std::string_view file) {
  // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on a chain of temporaries.
  std::string remedy = "printf '%s\\r\\n' ";
  remedy += shell_values;
  remedy += " > ";
  remedy += file;
  remedy += " (or unix2dos ";
  remedy += file;
  remedy += ")";
  return remedy;
}

std::string CallerLogLineEndRemedy(std::string_view file) {
  std::string remedy = "convert it, e.g. unix2dos ";
  remedy += file;
  remedy += " or sed -i 's/$/\\r/' ";
  remedy += file;
  return remedy;
}

}  // namespace quentix
