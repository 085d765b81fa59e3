#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quentix::files {

// The bytes of a DOS path are code page 437 characters; the Windows file services take and
// give UTF-16. Both conversions use the host's own code page 437 table.

// The UTF-16 form of code page 437 bytes; every byte has one.
std::wstring Cp437ToWide(std::string_view bytes);
// The code page 437 bytes of a host name, or nothing when a character of it has no such byte.
std::optional<std::string> WideToCp437(std::wstring_view text);
// UTF-8, for the reports on standard error and the lookup's host paths; a lone surrogate
// becomes U+FFFD.
std::string WideToUtf8(std::wstring_view text);
// The UTF-16 form of UTF-8 text, as WideToUtf8 made it.
std::wstring Utf8ToWide(std::string_view text);

}  // namespace quentix::files
