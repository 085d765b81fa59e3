#include "quentix/missing_drive_remedy.h"

namespace quentix {

// C: is the root directory; there is no other drive.
std::string MissingDriveRemedy(std::string_view drive) {
  std::string remedy = "the only drive here is C:, the root directory /; write the path without ";
  remedy += drive;
  remedy += ", or with C: instead";
  return remedy;
}

}  // namespace quentix
