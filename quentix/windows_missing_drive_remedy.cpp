#include "quentix/missing_drive_remedy.h"

namespace quentix {

// The drives are Windows' own: a drive letter that is not there may be a drive not mapped or
// not attached.
std::string MissingDriveRemedy(std::string_view drive) {
  std::string remedy = "this computer has no drive ";
  remedy += drive;
  remedy += "; attach or map it, or write the path with a drive it has";
  return remedy;
}

}  // namespace quentix
