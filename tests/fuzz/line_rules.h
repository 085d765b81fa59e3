#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/channel_table.h"
#include "files/failure.h"

namespace quentix::fuzz {

// The lines an input channel delivers, as the line rules state them, written plainly and
// independently of the channel layer; `failure` is the kind the read of the line after the
// last one fails with (a line too long), if any.
struct ExpectedLines {
  std::vector<std::string> lines;
  std::optional<FailureKind> failure;
};

// `disk`: a Ctrl-Z byte ends the data. `looks_past_return`: after a carriage return a line
// feed is consumed (disk files and PIPE:, not the other devices).
inline ExpectedLines ReferenceLines(std::string_view bytes, bool disk, bool looks_past_return) {
  constexpr char kCarriageReturn = 13;
  constexpr char kLineFeed = 10;
  constexpr char kCtrlZ = 26;
  if (disk) bytes = bytes.substr(0, bytes.find(kCtrlZ));
  ExpectedLines expected;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::string line;
    bool ended = false;
    while (!ended && i < bytes.size()) {
      const char byte = bytes[i++];
      if (byte == kCarriageReturn) {
        if (looks_past_return && i < bytes.size() && bytes[i] == kLineFeed) ++i;
        ended = true;
      } else if (byte == kLineFeed) {
        // The line feed, those right after it, and a carriage return right after them all
        // belong to the line; that carriage return does not end it.
        line += byte;
        while (i < bytes.size() && bytes[i] == kLineFeed) line += bytes[i++];
        if (i < bytes.size() && bytes[i] == kCarriageReturn) line += bytes[i++];
      } else if (byte != 0) {
        line += byte;  // a byte 0 is dropped
      }
    }
    if (line.size() > files::kMaxLineLength) {
      expected.failure = FailureKind::kIllegalFunctionCall;
      return expected;
    }
    expected.lines.push_back(std::move(line));
  }
  return expected;
}

}  // namespace quentix::fuzz
