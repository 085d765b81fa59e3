#pragma once

#include <span>

#include "files/text.h"

namespace quentix::files {

// The command-line tail: the arguments after the program name joined by single blanks,
// leading blanks skipped, a-z turned to A-Z, trailing blanks kept.
Text CommandTail(std::span<const char* const> arguments);

}  // namespace quentix::files
