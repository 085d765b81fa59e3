#pragma once

#include <cstddef>
#include <string>

namespace quentix {

// A byte string in code page 437; positions count from 1 where the program speaks of them.
using Text = std::string;

// The longest text the program holds.
inline constexpr std::size_t kMaxTextLength = 32767;

}  // namespace quentix
