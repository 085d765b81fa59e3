#pragma once

#include <string_view>

namespace quentix {

// Writes one line of UTF-8 text and the host's line end to standard error, at once (nothing is
// held back). A refused write is dropped: the report is the last thing a run does. Never
// raises, also with no memory left.
void WriteStandardErrorLine(std::string_view line) noexcept;

}  // namespace quentix
