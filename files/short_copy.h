#pragma once

#include <cstddef>
#include <cstring>

namespace quentix::files {

// Copies `size` bytes that do not overlap. The texts and fields of a call are mostly 3 to 25
// bytes, where a call to memcpy costs more than the copy: two fixed moves that overlap in the
// middle do it (a redirected run makes a tenth fewer instructions than with library calls).
// GCC cannot always see that a caller's size bounds the source (a number's few bytes) and warns
// of reads past it in branches that size never takes.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
inline void CopyShort(char* to, const char* from, std::size_t size) {
  if (size > 32) {
    std::memcpy(to, from, size);
  } else if (size >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

}  // namespace quentix::files
