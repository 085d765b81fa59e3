#include "files/command_tail.h"

#include <algorithm>
#include <new>

#include "files/failure.h"
#include "files/upper_case.h"

namespace quentix::files {

Text JoinedArguments(std::span<const char* const> arguments) {
  Text joined;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) joined.push_back(' ');
    joined.append(arguments[i]);
  }
  joined.erase(0, std::min(joined.find_first_not_of(' '), joined.size()));
  return joined;
}

Text CommandTail(std::span<const char* const> arguments) {
  try {
    Text tail = JoinedArguments(arguments);
    // A carriage return ends the tail (a byte 0 ends each argument already), and the tail is a
    // text, so it keeps at most the longest text's bytes.
    tail.resize(std::min({tail.find('\r'), tail.size(), kMaxTextLength}));
    for (char& byte : tail) byte = Upper(byte);
    return tail;
  } catch (const std::bad_alloc&) {
    RaiseFailure(FailureKind::kOutOfStringSpace);
  }
}

}  // namespace quentix::files
