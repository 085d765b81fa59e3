#include "files/command_tail.h"

#include <algorithm>
#include <new>

#include "files/failure.h"

namespace quentix::files {
namespace {

Text TailOf(std::span<const char* const> arguments) {
  Text joined;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) joined.push_back(' ');
    joined.append(arguments[i]);
  }
  // A carriage return ends the tail (a byte 0 ends each argument already).
  joined.resize(std::min(joined.find('\r'), joined.size()));

  const std::size_t start = std::min(joined.find_first_not_of(' '), joined.size());
  // The tail is a text, so it keeps at most the longest text's bytes.
  Text tail = joined.substr(start, kMaxTextLength);
  for (char& byte : tail) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  }
  return tail;
}

}  // namespace

Text CommandTail(std::span<const char* const> arguments) {
  try {
    return TailOf(arguments);
  } catch (const std::bad_alloc&) {
    RaiseFailure(FailureKind::kOutOfStringSpace);
  }
}

}  // namespace quentix::files
