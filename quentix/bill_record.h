#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "files/short_copy.h"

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

// Copies the bytes of a field to `to`.
inline void CopyFieldBytes(char* to, std::string_view field) { files::CopyShort(to, field.data(), field.size()); }

}  // namespace quentix
