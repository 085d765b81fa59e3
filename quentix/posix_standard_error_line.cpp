#include <cstdio>

#include "quentix/standard_error_line.h"

namespace quentix {

void WriteStandardErrorLine(std::string_view line) noexcept {
  // Standard error is unbuffered: the line goes out as it is written.
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace quentix
