/*
 * Converts text between UTF-16 and two byte encodings, code page 437 and UTF-8. Each function
 * calls the Windows converter twice: once without an output buffer to learn the length, then again
 * to fill a string of that length. The functions share no state, and only the way into code page
 * 437 can answer that there is no result.
 */
#include "files/windows_text_encoding.h"

#include <windows.h>

namespace quentix::files {
namespace {

constexpr UINT kCodePage437 = 437;

}  // namespace

std::wstring Cp437ToWide(std::string_view bytes) {
  // The converter treats a length of zero as an error, so empty text is answered before the call.
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(kCodePage437, 0, bytes.data(), size, nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(kCodePage437, 0, bytes.data(), size, text.data(), length);
  return text;
}

std::optional<std::string> WideToCp437(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  // No best fit: a character without a byte of its own must not pass as a look-alike.
  BOOL defaulted = FALSE;
  const int length =
      WideCharToMultiByte(kCodePage437, WC_NO_BEST_FIT_CHARS, text.data(), size, nullptr, 0, nullptr, &defaulted);
  // One character without a byte refuses the whole name, so no substitute character reaches the
  // caller.
  if (length <= 0 || defaulted) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(kCodePage437, WC_NO_BEST_FIT_CHARS, text.data(), size, bytes.data(), length, nullptr,
                      &defaulted);
  if (defaulted) return std::nullopt;
  return bytes;
}

std::string WideToUtf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // Input and output lengths differ: U+00E9 is one UTF-16 unit but two bytes here.
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::wstring Utf8ToWide(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

}  // namespace quentix::files
