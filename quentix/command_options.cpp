#include "quentix/command_options.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "quentix/report_text.h"

namespace quentix {
namespace {

constexpr std::string_view kUsage =
    "quentix reads the caller log of a PCBoard 14.5a node and writes one comma-delimited record\n"
    "per completed call into a bill file, showing its progress on an 80x25 text screen.\n"
    "\n"
    "Usage: quentix FILE.CNF\n"
    "       quentix --help | -h | --version\n"
    "\n"
    "FILE.CNF is a configuration file of four lines, each ended by CR LF (or CR):\n"
    "  1  the caller log's path (read only)\n"
    "  2  the bill file's path (written anew on every run)\n"
    "  3  the node's number or name (read, not used)\n"
    "  4  the node's telephone number (shown with every call, written into every record)\n"
    "Paths are written as on DOS: names of at most 8 characters and a 3-character extension;\n"
    "a relative path starts from the working directory, and C: is the root directory /.\n"
    "\n"
    "Exit status: 0 after a completed run; otherwise the failure's code, which a line on\n"
    "standard error names, or 128 plus the number of the signal that stopped the run.\n"
    "\n"
    "The manual: man quentix\n";

// The status of an answer that standard output did not take whole; no failure kind has it.
constexpr int kPrintFailedStatus = 1;

}  // namespace

bool IsOption(std::string_view word) { return word == "--help" || word == "-h" || word == "--version"; }

std::optional<PrintedAnswer> AnswerWithoutRun(int argc, const char* const* argv) {
  if (argc != 2) return std::nullopt;
  const std::string_view argument = argv[1];
  if (argument == "--help" || argument == "-h") return PrintedAnswer{std::string(kUsage), 0};
  if (argument == "--version") return PrintedAnswer{"quentix " QUENTIX_VERSION "\n", 0};
  return std::nullopt;
}

int PrintAnswer(const PrintedAnswer& answer) {
  errno = 0;
  const bool written = std::fwrite(answer.text.data(), 1, answer.text.size(), stdout) == answer.text.size();
  if (written && std::fflush(stdout) == 0) return answer.status;
  const int error = errno;
  std::fprintf(stderr, "%.*swriting standard output: %s\n", static_cast<int>(kReportPrefix.size()),
               kReportPrefix.data(), error != 0 ? std::strerror(error) : "not every byte was taken");
  return kPrintFailedStatus;
}

}  // namespace quentix
