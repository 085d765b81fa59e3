#include "quentix/working_directory_remedies.h"

namespace quentix {

// Every directory is on drive C: here, and every name is bytes a DOS path can hold.
std::optional<std::string> WorkingDirectoryOnNoDriveRemedy() { return std::nullopt; }

std::optional<std::string> CurrentDirectoryWithoutDosNameRemedy() { return std::nullopt; }

}  // namespace quentix
