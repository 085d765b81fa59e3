#pragma once

#include <optional>
#include <string_view>

#include "console/console_output.h"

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
  // The first write the host refused (a full disk, a closed pipe); what came after it is
  // dropped.
  virtual std::optional<OutputRefusal> FirstRefusal() const { return std::nullopt; }
};

}  // namespace quentix::console
