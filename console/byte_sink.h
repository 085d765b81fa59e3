#pragma once

#include <string_view>

namespace quentix::console {

// Where the redirected output's bytes go: standard output, or a test's string.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes every byte. A stop that cuts the write short ends it in files::StopRequest.
  virtual void Write(std::string_view bytes) = 0;
  // The last bytes, on the way out of the program: after a stop, only what goes out without
  // waiting. Never throws.
  virtual void WriteOnTheWayOut(std::string_view bytes) = 0;
};

}  // namespace quentix::console
