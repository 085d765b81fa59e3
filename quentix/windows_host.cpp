#include <windows.h>
#include <shellapi.h>

#include <optional>
#include <string_view>
#include <utility>

#include "files/windows_stop_policy.h"
#include "files/windows_text_encoding.h"
#include "quentix/host.h"
#include "quentix/run_sequence.h"

namespace quentix::host {

// The arguments as the code page 437 bytes the run reads, from the Unicode command line (argv
// would hold them in the ANSI code page). A character with no such byte becomes '?', which no
// DOS name may hold.
std::vector<std::string> Arguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int index = 1; index < count; ++index) {
    std::string bytes;
    for (const wchar_t* character = wide[index]; *character != L'\0'; ++character) {
      const std::optional<std::string> byte = files::WideToCp437(std::wstring_view(character, 1));
      bytes += byte ? *byte : "?";
    }
    arguments.push_back(std::move(bytes));
  }
  LocalFree(wide);
  return arguments;
}

int EndOfRun(int status) {
  // The files are closed and the console handed back: a stop handler waiting for that may now
  // return (after a close event the process ends when it does).
  files::MarkFilesClosed();
  // A stop ends the process as Ctrl-C ends a Windows program.
  if (files::PendingStop() != 0 && status >= kStopSignalStatusBase) return files::kStoppedExitStatus;
  return status;
}

}  // namespace quentix::host
