#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quentix {

// A command line that asks for a text instead of a run: the text for standard output and the
// status to exit with.
struct PrintedAnswer {
  std::string text;
  int status;
};

// The answer to a command line of exactly one argument --help or -h (the usage text) or
// --version (the version line); nothing for every other command line, which is the command tail
// of a run. `argc` and `argv` are main's, the program's name first.
std::optional<PrintedAnswer> AnswerWithoutRun(int argc, const char* const* argv);

// Whether a word is one of those options: --help, -h or --version.
bool IsOption(std::string_view word);

// Writes the answer's text on standard output and gives its status; 1, with a line on standard
// error, when standard output does not take the whole text.
int PrintAnswer(const PrintedAnswer& answer);

}  // namespace quentix
