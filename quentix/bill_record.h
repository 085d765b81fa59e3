#pragma once

#include <cstdint>

#include "files/text.h"

namespace quentix {

// The seven values of one completed call, in their fixed order.
struct BillRecord {
  Text date_on;
  Text time_on;
  Text node_phone;
  Text caller_name;
  std::int16_t minutes_used = 0;
  Text date_off;
  Text time_off;
};

}  // namespace quentix
