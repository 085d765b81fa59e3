#pragma once

#include <string>
#include <string_view>

namespace quentix {

// What the user can do about a file whose lines end in LF alone, in the host's own terms: the
// commands of a POSIX shell, or Windows' own way of saving with CR LF.

// For the configuration file `file`; `shell_values` are its four lines as shell words (or
// words standing for them), for a command that writes them anew.
std::string ConfigurationLineEndRemedy(std::string_view shell_values, std::string_view file);
// For the caller log `file`, or the log read from standard input (`from_standard_input`,
// where `file` is no name to type).
std::string CallerLogLineEndRemedy(std::string_view file, bool from_standard_input);

}  // namespace quentix
