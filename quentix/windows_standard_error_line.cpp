#include <windows.h>

#include <string>

#include "files/windows_text_encoding.h"
#include "quentix/standard_error_line.h"

namespace quentix {
namespace {

void WriteBytes(HANDLE handle, std::string_view bytes) {
  DWORD written = 0;
  WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

}  // namespace

void WriteStandardErrorLine(std::string_view line) noexcept {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  if (GetConsoleMode(handle, &mode)) {
    // A console shows Unicode whatever its code page; the bytes of a UTF-8 line it might not.
    try {
      const std::wstring text = files::Utf8ToWide(line) + L"\r\n";
      DWORD written = 0;
      WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
      return;
    } catch (...) {
      // No memory for the UTF-16 form: the bytes as they are say most of it.
    }
  }
  // A file or a pipe gets the UTF-8 bytes with a Windows line end, through no C runtime.
  WriteBytes(handle, line);
  WriteBytes(handle, "\r\n");
}

}  // namespace quentix
