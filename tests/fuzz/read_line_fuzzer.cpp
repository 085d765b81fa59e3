// ReadLine and AtEndOfFile over arbitrary bytes, on a disk file and on the device channels,
// with reads of any size, checked line by line against a plain statement of the line rules;
// and that the channel reads a block only once it needs a byte of it.
//
// Input: one control byte (bits 0-1: disk file, PIPE: or KYBD:; bits 2-7: the size of the
// host's reads, 0 meaning as many bytes as the channel asks for), then the file's bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/channel_table.h"
#include "files/failure.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/line_rules.h"
#include "tests/support/memory_file_system.h"

using quentix::FailureKind;
using quentix::files::ChannelTable;
using quentix::files::FileMode;
using quentix::fuzz::ExpectedLines;
using quentix::fuzz::ReferenceLines;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int source = data[0] & 3;  // 0 and 3: a disk file
  const std::size_t chunk = data[0] >> 2;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  quentix::testing::MemoryFileSystem file_system;
  if (chunk != 0) file_system.read_chunk = chunk;
  file_system.AddFile("C:\\QUENTIX\\CALLER1", std::string(bytes));
  file_system.device_input = std::string(bytes);
  const bool disk = source != 1 && source != 2;
  const std::string path = source == 1 ? "PIPE:" : source == 2 ? "KYBD:" : "caller1";
  // PIPE: and disk files look past a carriage return for its line feed; KYBD: does not.
  const ExpectedLines expected = ReferenceLines(bytes, disk, source != 2);

  const std::size_t read_size = chunk == 0 ? quentix::files::kReadSize : chunk;
  const auto reads_giving_bytes = [&](std::size_t reach) {
    return quentix::fuzz::ReadsGivingBytes(reach, expected, bytes.size(), read_size);
  };

  ChannelTable channels(file_system);
  channels.OpenFile(path, 2, FileMode::kInput);
  FUZZ_CHECK(channels.BlocksRead(2) == 0);
  std::size_t delivered = 0;
  std::size_t reach = 0;  // the furthest position the channel needed so far
  for (;;) {
    const bool at_end = channels.AtEndOfFile(2);
    // The test consumes nothing: asking again gives the same answer.
    FUZZ_CHECK(channels.AtEndOfFile(2) == at_end);
    reach = std::max(reach, delivered == 0 ? 0 : expected.spans[delivered - 1].end);
    FUZZ_CHECK(channels.BlocksRead(2) == reads_giving_bytes(reach));
    if (at_end) break;
    FUZZ_CHECK(delivered <= expected.lines.size());
    if (delivered == expected.lines.size()) {
      // Only a line too long for the layer is left, and reading it must fail so.
      FUZZ_CHECK(expected.failure.has_value());
      FUZZ_CHECK_FAILURE(channels.ReadLine(2), *expected.failure);
      return 0;
    }
    const std::string line = channels.ReadLine(2);
    FUZZ_CHECK(line == expected.lines[delivered]);
    reach = std::max(reach, expected.spans[delivered].reach);
    FUZZ_CHECK(channels.BlocksRead(2) == reads_giving_bytes(reach));
    ++delivered;
  }
  FUZZ_CHECK(!expected.failure.has_value());
  FUZZ_CHECK(delivered == expected.lines.size());
  // At its end the channel stays at its end.
  FUZZ_CHECK_FAILURE(channels.ReadLine(2), FailureKind::kInputPastEndOfFile);
  FUZZ_CHECK(channels.AtEndOfFile(2));
  FUZZ_CHECK_FAILURE(channels.ReadLine(2), FailureKind::kInputPastEndOfFile);
  channels.CloseAll();
  return 0;
}
