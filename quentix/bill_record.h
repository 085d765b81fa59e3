#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace quentix {

// The seven values of one completed call, in their fixed order, as the scanner hands them on:
// views that stay valid while the call is shown and written, until the caller log is next
// read. A receiver that keeps a call copies its texts.
struct BillRecord {
  std::string_view date_on;
  std::string_view time_on;
  std::string_view node_phone;
  std::string_view caller_name;
  std::int16_t minutes_used = 0;
  std::string_view date_off;
  std::string_view time_off;
};

// Copies the bytes of a field to `to`: a call's fields are short, and a short one is copied in
// a few moves of its own rather than by a library call.
inline void CopyFieldBytes(char* to, std::string_view field) {
  const char* from = field.data();
  const std::size_t size = field.size();
  if (size > 32) {
    std::memcpy(to, from, size);
  } else if (size >= 16) {
    // Two moves of 16 that overlap in the middle, and likewise for the shorter sizes.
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

}  // namespace quentix
