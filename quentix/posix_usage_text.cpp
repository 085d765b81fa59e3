/*
 * Holds the command-line help in POSIX terms, with C: as the root directory and stops told by
 * signal number, as one constant text that needs no run state.
 */
#include "quentix/usage_text.h"

namespace quentix {

// The view refers to a string literal, which lives as long as the process, so callers may keep it
// without copying.
std::string_view UsageText() {
  // Adjacent literals join into one string with nothing between them, so each row carries its own
  // \n. The exit status rows must agree with kStopSignalStatusBase, which EndOfRun adds to the
  // signal's number: signal 2 gives 128 + 2 = 130.
  return "quentix reads the caller log of a PCBoard 14.5a node and writes one comma-delimited record\n"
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
}

}  // namespace quentix
