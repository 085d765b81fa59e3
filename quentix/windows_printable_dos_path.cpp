#include "quentix/report_text.h"

namespace quentix {

// A path's bytes reach Windows as code page 437 characters, so they are shown as those.
std::string PrintableDosPath(std::string_view bytes, std::size_t limit) { return PrintableCp437(bytes, limit); }

}  // namespace quentix
