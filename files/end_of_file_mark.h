#pragma once

#include <cstddef>
#include <cstring>

namespace quentix::files {

// Ctrl-Z: on a disk file it ends the data; it and all after it are never delivered.
inline constexpr char kEndOfFileMark = 26;

// Where the first Ctrl-Z stands among the bytes, or `count` when there is none.
inline std::size_t FirstEndOfFileMark(const char* bytes, std::size_t count) {
  const void* mark = std::memchr(bytes, kEndOfFileMark, count);
  return mark == nullptr ? count : static_cast<std::size_t>(static_cast<const char*>(mark) - bytes);
}

}  // namespace quentix::files
