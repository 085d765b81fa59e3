#pragma once

#include <string>
#include <string_view>

namespace quentix {

// What the user can do about a path on a drive this host does not have (`drive` as typed,
// "Q:"), in the host's own terms.
std::string MissingDriveRemedy(std::string_view drive);

}  // namespace quentix
