/*
 * Recognises the command lines that want a text instead of a run, and prints that text, with a
 * failed write replacing the answer's own status.
 */
#include "quentix/command_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "quentix/report_text.h"
#include "quentix/usage_text.h"

namespace quentix {
namespace {

// The status of an answer that standard output did not take whole; no failure kind has it.
constexpr int kPrintFailedStatus = 1;

}  // namespace

// Repeats the words AnswerWithoutRun compares with; a new option goes in both.
bool IsOption(std::string_view word) { return word == "--help" || word == "-h" || word == "--version"; }

std::optional<PrintedAnswer> AnswerWithoutRun(int argc, const char* const* argv) {
  if (argc != 2) return std::nullopt;
  const std::string_view argument = argv[1];
  if (argument == "--help" || argument == "-h") return PrintedAnswer{std::string(UsageText()), 0};
  if (argument == "--version") return PrintedAnswer{"quentix " QUENTIX_VERSION "\n", 0};
  return std::nullopt;
}

int PrintAnswer(const PrintedAnswer& answer) {
  // Cleared so that an older error is not reported for a short write that sets none.
  errno = 0;
  const bool written = std::fwrite(answer.text.data(), 1, answer.text.size(), stdout) == answer.text.size();
  // The text may still sit in stdio's buffer, so a full disk may show only at the flush.
  if (written && std::fflush(stdout) == 0) return answer.status;
  // Saved before fprintf, which may change errno.
  const int error = errno;
  std::fprintf(stderr, "%.*swriting standard output: %s\n", static_cast<int>(kReportPrefix.size()),
               kReportPrefix.data(), error != 0 ? std::strerror(error) : "not every byte was taken");
  return kPrintFailedStatus;
}

}  // namespace quentix
