#include "quentix/report_text.h"

namespace quentix {

// A path here is the file system's own bytes: shown as they are where they are UTF-8.
std::string PrintableDosPath(std::string_view bytes, std::size_t limit) { return Printable(bytes, limit); }

}  // namespace quentix
