#pragma once

#include <span>

#include "files/text.h"

namespace quentix::files {

// The arguments after the program name as one line, letters as typed: joined by single blanks,
// leading blanks skipped, trailing blanks kept.
Text JoinedArguments(std::span<const char* const> arguments);

// The command-line tail: the joined arguments up to a carriage return, a-z turned to A-Z, at
// most the longest text's bytes.
Text CommandTail(std::span<const char* const> arguments);

}  // namespace quentix::files
