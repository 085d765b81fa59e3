#pragma once

#include <string_view>

namespace quentix {

// The text --help and -h print: what the program does, how it is started, the four lines of
// the configuration file, the paths, the exit statuses and where the manual is, in the terms
// of the host it runs on. Each host gives it in its own file.
std::string_view UsageText();

}  // namespace quentix
