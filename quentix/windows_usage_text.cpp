#include "quentix/usage_text.h"

namespace quentix {

// Windows' own terms: its drives and current directories, the status a stopped program ends
// with as cmd and PowerShell show it, and the manual that comes in the ZIP beside the program.
std::string_view UsageText() {
  return "quentix reads the caller log of a PCBoard 14.5a node and writes one comma-delimited record\n"
         "per completed call into a bill file, showing its progress on an 80x25 text screen.\n"
         "\n"
         "Usage: quentix FILE.CNF\n"
         "       quentix --help | -h | --version\n"
         "\n"
         "FILE.CNF is a configuration file of four lines, each ended by CR LF (or CR), as Windows\n"
         "editors end them:\n"
         "  1  the caller log's path (read only)\n"
         "  2  the bill file's path (written anew on every run)\n"
         "  3  the node's number or name (read, not used)\n"
         "  4  the node's telephone number (shown with every call, written into every record)\n"
         "Paths are written as on DOS: names of at most 8 characters and a 3-character extension;\n"
         "a path without a drive letter is on the current drive, and a relative path starts from\n"
         "that drive's current folder (the terminal's, on the drive it is in).\n"
         "\n"
         "Exit status (%ERRORLEVEL% in cmd, $LASTEXITCODE in PowerShell): 0 after a completed\n"
         "run; otherwise the failure's code, which a line on standard error names, or -1073741510\n"
         "(0xC000013A) when Ctrl-C, Ctrl-Break or closing the window stopped the run.\n"
         "\n"
         "The manual: MANUAL.txt, beside quentix.exe in the folder unpacked from its ZIP.\n";
}

}  // namespace quentix
