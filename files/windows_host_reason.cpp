#include <windows.h>

#include <string>

#include "files/host_reason.h"
#include "files/windows_text_encoding.h"

namespace quentix::files {

std::string HostReason(int host_error) {
  const auto code = static_cast<DWORD>(host_error);
  wchar_t* message = nullptr;
  // The system's message in the user's language; inserts left as they stand (a message with
  // "%1" has nothing to fill them with here).
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  if (length == 0 || message == nullptr) return "Windows error " + std::to_string(code);
  std::wstring text(message, length);
  LocalFree(message);
  // The messages end in ".\r\n"; the failure line goes on after them.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.')) {
    text.pop_back();
  }
  return WideToUtf8(text);
}

bool HostErrorIsMissingEntry(int host_error) {
  return host_error == ERROR_FILE_NOT_FOUND || host_error == ERROR_PATH_NOT_FOUND;
}

std::string HostPathText(const HostPath& path) { return WideToUtf8(path); }

}  // namespace quentix::files
