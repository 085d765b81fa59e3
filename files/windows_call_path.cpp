#include "files/windows_call_path.h"

#include <windows.h>

#include <array>
#include <string_view>

namespace quentix::files {
namespace {

// The plain form is kept below this length: the calls take MAX_PATH characters with the
// closing zero, and a directory's own calls keep 12 of them for a file name in it.
constexpr std::size_t kLongPath = MAX_PATH - 12;

wchar_t UpperAscii(wchar_t character) {
  return character >= L'a' && character <= L'z' ? static_cast<wchar_t>(character - L'a' + L'A') : character;
}

// Whether Windows takes a last name for one of its devices in every directory: NUL, CON, AUX,
// PRN, COM1-9 or LPT1-9, with any extension and trailing blanks.
bool IsDeviceName(std::wstring_view name) {
  name = name.substr(0, name.find_first_of(L".:"));
  while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
  std::wstring base;
  for (wchar_t character : name) base.push_back(UpperAscii(character));
  constexpr std::array<std::wstring_view, 4> kPlain = {L"NUL", L"CON", L"AUX", L"PRN"};
  for (std::wstring_view device : kPlain) {
    if (base == device) return true;
  }
  return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) && base[3] >= L'1' &&
         base[3] <= L'9';
}

bool OnADrive(const HostPath& path) {
  return path.size() >= 3 && path[1] == L':' && path[2] == L'\\' && UpperAscii(path[0]) >= L'A' &&
         UpperAscii(path[0]) <= L'Z';
}

}  // namespace

HostPath Win32CallPath(const HostPath& path) {
  if (path.size() < kLongPath || !OnADrive(path)) return path;
  const std::size_t last = path.find_last_of(L'\\') + 1;
  if (IsDeviceName(std::wstring_view(path).substr(last))) return path;
  HostPath prefixed = L"\\\\?\\" + path;
  // Windows drops these from a last name it reads without the prefix; with it, they would stay.
  while (prefixed.size() > last + 4 && (prefixed.back() == L'.' || prefixed.back() == L' ')) prefixed.pop_back();
  return prefixed;
}

}  // namespace quentix::files
