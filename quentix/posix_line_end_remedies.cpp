#include "quentix/line_end_remedies.h"

namespace quentix {
namespace {

// unix2dos is seldom installed, and its package is named for the other direction.
constexpr std::string_view kUnix2dos = " (or unix2dos ";
constexpr std::string_view kUnix2dosPackage = ", from the dos2unix package)";

}  // namespace

std::string ConfigurationLineEndRemedy(std::string_view shell_values, std::string_view file) {
  // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on a chain of temporaries.
  std::string remedy = "printf '%s\\r\\n' ";
  remedy += shell_values;
  remedy += " > ";
  remedy += file;
  remedy += kUnix2dos;
  remedy += file;
  remedy += kUnix2dosPackage;
  return remedy;
}

std::string CallerLogLineEndRemedy(std::string_view file, bool from_standard_input) {
  // sed is on every system; a log on its way through a pipe is converted in the pipe.
  if (from_standard_input) return "convert them on their way in, with sed 's/$/\\r/' in the pipe before quentix";
  std::string remedy = "convert it with sed -i 's/$/\\r/' ";
  remedy += file;
  remedy += kUnix2dos;
  remedy += file;
  remedy += kUnix2dosPackage;
  return remedy;
}

}  // namespace quentix
