#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quentix::testing {

// Runs the program at path in the directory with the arguments, standard input from /dev/null
// and standard output to the file "stdout" there; returns its exit status (128 + the signal
// when a signal ended it).
int RunProgram(const std::string& path, const std::filesystem::path& directory,
               const std::vector<std::string>& arguments);

}  // namespace quentix::testing
