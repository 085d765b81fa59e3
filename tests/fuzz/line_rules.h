#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/channel_table.h"
#include "files/failure.h"

namespace quentix::fuzz {

// Where a line lies in the data: the next line begins at `end`; `reach` is the furthest
// position the reading of the line looked at (the data's end when it looked past the data).
struct LineSpan {
  std::size_t end = 0;
  std::size_t reach = 0;
};

// The lines an input channel delivers, as the line rules state them, written plainly and
// independently of the channel layer; `failure` is the kind the read of the line after the
// last one fails with (a line too long), if any.
struct ExpectedLines {
  std::vector<std::string> lines;
  std::vector<LineSpan> spans;  // one for each line
  std::optional<FailureKind> failure;
  std::size_t data_end = 0;  // where the data ends: the first Ctrl-Z of a disk file, else the end
};

// `disk`: a Ctrl-Z byte ends the data. `looks_past_return`: after a carriage return a line
// feed is consumed (disk files and PIPE:, not the other devices).
inline ExpectedLines ReferenceLines(std::string_view bytes, bool disk, bool looks_past_return) {
  constexpr char kCarriageReturn = 13;
  constexpr char kLineFeed = 10;
  constexpr char kCtrlZ = 26;
  if (disk) bytes = bytes.substr(0, bytes.find(kCtrlZ));
  ExpectedLines expected;
  expected.data_end = bytes.size();
  std::size_t i = 0;
  std::size_t reach = 0;
  // Looks at the byte at `at`, or past the data: is there one?
  const auto look = [&](std::size_t at) {
    reach = std::max(reach, at);
    return at < bytes.size();
  };
  while (look(i)) {
    std::string line;
    bool ended = false;
    while (!ended && look(i)) {
      const char byte = bytes[i++];
      if (byte == kCarriageReturn) {
        if (looks_past_return && look(i) && bytes[i] == kLineFeed) ++i;
        ended = true;
      } else if (byte == kLineFeed) {
        // The line feed, those right after it, and a carriage return right after them all
        // belong to the line; that carriage return does not end it.
        line += byte;
        while (look(i) && bytes[i] == kLineFeed) line += bytes[i++];
        if (look(i) && bytes[i] == kCarriageReturn) line += bytes[i++];
      } else if (byte != 0) {
        line += byte;  // a byte 0 is dropped
      }
    }
    if (line.size() > files::kMaxLineLength) {
      expected.failure = FailureKind::kIllegalFunctionCall;
      return expected;
    }
    expected.lines.push_back(std::move(line));
    expected.spans.push_back({i, reach});
  }
  return expected;
}

// How many reads have given bytes once a channel has looked at the positions up to `reach`:
// a block is read only when a byte of it is needed, the host giving at most `read_size` bytes
// a read, `raw_size` in all; a read at the end gives nothing and does not count.
inline std::size_t ReadsGivingBytes(std::size_t reach, const ExpectedLines& expected, std::size_t raw_size,
                                    std::size_t read_size) {
  const std::size_t data_end = expected.data_end;
  if (reach < data_end) return reach / read_size + 1;
  if (data_end < raw_size) return data_end / read_size + 1;  // the read that found the Ctrl-Z
  return (raw_size + read_size - 1) / read_size;
}

}  // namespace quentix::fuzz
