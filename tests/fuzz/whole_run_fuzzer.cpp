// A whole run in memory: arbitrary configuration file and caller log bytes in, bill bytes and
// the exit status out, through the real run sequence, channel layer, scanner and bill writer
// on an in-memory file system, with screens that draw nothing. Checked:
// - never a crash, a leak or undefined behaviour; the status is 0 or a failure kind's code;
// - the calls shown and the status are those a plain statement of the scanner's rules finds
//   in the same lines;
// - the bill holds exactly the records of the calls shown, byte for byte, in whole records;
//   after a failed write (a full disk) a prefix of them in whole records;
// - a bill file the run never opened keeps its old bytes; the files it reads are never written.
//
// Input: byte 0 the disk's room for output (0: unlimited, else 61 bytes a unit), byte 1 flags
// (bit 0: an old bill file exists; bit 1: byte 0 is instead the number of looks for a stop
// signal after which one comes, with room unlimited; bits 2-7: the size of the host's reads, 0
// as many bytes as the channel asks for),
// bytes 2-3 the configuration file's length (little-endian), then the configuration file,
// then the caller log. The configuration file is C:\QUENTIX\NODE1.CNF, named by the command
// tail; the log is C:\QUENTIX\EXAMPLES\CALLER1 and also what PIPE:, KYBD: and CONS: deliver.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/channel_table.h"
#include "files/failure.h"
#include "quentix/bill_record.h"
#include "quentix/run_screens.h"
#include "quentix/run_sequence.h"
#include "quentix/text_operations.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/line_rules.h"
#include "tests/support/memory_file_system.h"

namespace {

using quentix::BillRecord;
using quentix::Failure;
using quentix::FailureKind;
using quentix::Text;

// One call's values, its texts kept: what the screens are shown stays valid only while they
// show it.
struct Call {
  Text date_on;
  Text time_on;
  Text node_phone;
  Text caller_name;
  std::int16_t minutes_used = 0;
  Text date_off;
  Text time_off;
};

// Screens that draw nothing and keep the calls they were shown.
class RecordingScreens final : public quentix::RunScreens {
 public:
  void PrepareScreen() override {}
  void DrawProgressScreen() override {}
  void ShowCall(const BillRecord& c) override {
    calls.push_back({Text(c.date_on), Text(c.time_on), Text(c.node_phone), Text(c.caller_name), c.minutes_used,
                     Text(c.date_off), Text(c.time_off)});
  }
  void ShowCompletion(const Text&) override {}
  void ShowFailure() override {}
  void ShowPlainReport(int, const Text&, const Text&) override {}

  std::vector<Call> calls;
};

// Columns count from 1; a field reaching past the line is cut short, one past it is empty.
std::string Columns(const std::string& line, std::size_t first, std::size_t count) {
  if (first > line.size()) return {};
  return line.substr(first - 1, count);
}

// The record's bytes: text fields in double quotes unchanged, the minutes in bare decimal,
// commas between, CR LF at the end.
std::string RecordBytes(const Call& r) {
  auto quoted = [](const Text& text) { return "\"" + text + "\""; };
  return quoted(r.date_on) + "," + quoted(r.time_on) + "," + quoted(r.node_phone) + "," +
         quoted(r.caller_name) + "," + std::to_string(r.minutes_used) + "," +
         quoted(r.date_off) + "," + quoted(r.time_off) + "\r\n";
}

std::string Records(const std::vector<Call>& calls, std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) bytes += RecordBytes(calls[i]);
  return bytes;
}

bool SameCall(const Call& a, const Call& b) {
  return RecordBytes(a) == RecordBytes(b);
}

// What the scanner's rules find in the log's lines: the calls, and the failure that ends the
// scan, if any.
struct ExpectedScan {
  std::vector<Call> calls;
  std::optional<FailureKind> failure;
  bool stopped = false;  // a stop signal ended the scan
};

// How the log channel reads: `read_size` bytes at most a read, `raw_size` bytes in all.
struct LogReads {
  std::size_t raw_size = 0;
  std::size_t read_size = 0;
};

// `stop_after`: a stop signal is pending from the look after that many looks on. The run looks
// before a scan step whenever a block of the log was read since its last look, and at the end
// of the log; the signal ends the scan, or, when the log ended first, the run after its
// completion window, where it looks once more.
ExpectedScan ReferenceScan(const quentix::fuzz::ExpectedLines& log, const Text& node_phone,
                           std::size_t stop_after, const LogReads& reads) {
  static const std::string kMinutesMarker = "      Minutes Used:";
  ExpectedScan scan;
  Call call;
  call.node_phone = node_phone;
  std::size_t next = 0;
  std::size_t reach = 0;  // the furthest position of the log the channel needed so far
  // Past the last whole line, a line too long to read may be left.
  auto read_line = [&]() -> const std::string* {
    if (next < log.lines.size()) {
      reach = std::max(reach, log.spans[next].reach);
      return &log.lines[next++];
    }
    scan.failure = log.failure ? *log.failure : FailureKind::kInputPastEndOfFile;
    return nullptr;
  };
  std::size_t looks = 0;
  std::size_t blocks_looked_at = SIZE_MAX;
  for (;;) {
    // The end test needs the byte where the next line begins.
    reach = std::max(reach, next == 0 ? 0 : log.spans[next - 1].end);
    const bool at_end = next == log.lines.size() && !log.failure;
    const std::size_t blocks = quentix::fuzz::ReadsGivingBytes(reach, log, reads.raw_size, reads.read_size);
    if (blocks != blocks_looked_at || at_end) {
      blocks_looked_at = blocks;
      if (++looks > stop_after) {
        scan.stopped = true;
        return scan;
      }
    }
    if (at_end) {
      // One more look once the completion window's key wait is over.
      scan.stopped = looks + 1 > stop_after;
      return scan;
    }
    const std::string* line = read_line();
    if (line == nullptr) return scan;
    if (Columns(*line, 10, 1) == "(") {
      call.date_on = Columns(*line, 1, 8);
      call.time_on = Columns(*line, 11, 5);
      // The name runs from column 22 to two before the first "(" of columns 23-47, else
      // to column 45.
      std::size_t count = 0;
      while (count < 25) {
        ++count;
        if (Columns(*line, 22 + count, 1) == "(") break;
      }
      call.caller_name = Columns(*line, 22, count - 1);
    }
    if (Columns(*line, 1, 19) == kMinutesMarker) {
      // Columns 21-23 and the digits that follow them directly.
      std::size_t width = 3;
      while (20 + width < line->size() && (*line)[20 + width] >= '0' &&
             (*line)[20 + width] <= '9') {
        ++width;
      }
      try {
        call.minutes_used = quentix::RoundToInteger(quentix::NumericValue(Columns(*line, 21, width)));
      } catch (const Failure& failure) {
        scan.failure = failure.kind();
        return scan;
      }
      const std::string* log_off = read_line();
      if (log_off == nullptr) return scan;
      call.date_off = Columns(*log_off, 1, 8);
      call.time_off = Columns(*log_off, 11, 5);
      scan.calls.push_back(call);
    }
  }
}

constexpr int kSigInt = 2;
const std::set<int> kFailureCodes = {5, 6, 7, 13, 14, 52, 53, 54, 55, 61, 62, 64, 67, 68, 70, 75, 76};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const std::size_t configuration_length = std::min<std::size_t>(data[2] + 256u * data[3], size - 4);
  const std::string configuration(reinterpret_cast<const char*>(data) + 4, configuration_length);
  const std::string log(reinterpret_cast<const char*>(data) + 4 + configuration_length,
                        size - 4 - configuration_length);
  const std::string old_bill = "\"old\",\"bill\"\r\n";

  const bool stop_signal = (data[1] & 2) != 0;
  const std::size_t stop_after = stop_signal ? data[0] : SIZE_MAX;
  quentix::testing::MemoryFileSystem file_system;
  if (data[0] != 0 && !stop_signal) file_system.capacity = data[0] * 61u;
  if ((data[1] >> 2) != 0) file_system.read_chunk = data[1] >> 2;
  auto configuration_file = file_system.AddFile("C:\\QUENTIX\\NODE1.CNF", configuration);
  auto log_file = file_system.AddFile("C:\\QUENTIX\\EXAMPLES\\CALLER1", log);
  file_system.device_input = log;
  std::shared_ptr<quentix::testing::MemoryFile> old_bill_file;
  if (data[1] & 1) old_bill_file = file_system.AddFile("C:\\QUENTIX\\EXAMPLES\\BILL.DAT", old_bill);

  RecordingScreens screens;
  int status = 0;
  {
    quentix::files::ChannelTable channels(file_system);
    // The run looks for a stop signal before a scan step when a block of the log was read
    // since the last look, at the end of the log, and after the completion window's key wait.
    std::size_t polls = 0;
    status = quentix::RunSequence("NODE1.CNF", channels, screens,
                                  [&] { return ++polls > stop_after ? kSigInt : 0; });
  }
  FUZZ_CHECK(status == 0 || kFailureCodes.count(status) == 1 ||
             (stop_signal && status == 128 + kSigInt));
  // The configuration file and the caller log are read, never written; a file the run reads
  // is never its bill (the log may be a device, and the file meant for it the bill).
  FUZZ_CHECK(configuration_file->bytes == configuration && !configuration_file->written);
  if (log_file->read) FUZZ_CHECK(log_file->bytes == log && !log_file->written);

  // An old bill file that the run did not open as its bill keeps its bytes.
  if (old_bill_file && file_system.last_output != old_bill_file) {
    FUZZ_CHECK(old_bill_file->bytes == old_bill);
  }
  const bool bill_opened = file_system.last_output || file_system.output_device_opens > 0;
  if (!bill_opened) {
    FUZZ_CHECK(screens.calls.empty());
    return 0;
  }
  const std::vector<Call>& shown = screens.calls;
  const std::string& bill = file_system.last_output ? file_system.last_output->bytes
                                                    : file_system.device_output;

  // The configuration's four lines, and the log as its channel delivered it.
  const quentix::fuzz::ExpectedLines configuration_lines =
      quentix::fuzz::ReferenceLines(configuration, true, true);
  FUZZ_CHECK(configuration_lines.lines.size() >= 4);
  FUZZ_CHECK(file_system.input_openings.size() == 2);
  const quentix::testing::InputOpening& log_opening = file_system.input_openings[1];
  const std::size_t read_chunk = data[1] >> 2;
  const ExpectedScan expected = ReferenceScan(
      quentix::fuzz::ReferenceLines(log_opening.bytes, log_opening.disk,
                                    log_opening.looks_past_return),
      configuration_lines.lines[3], stop_after,
      {log_opening.bytes.size(), read_chunk == 0 ? quentix::files::kReadSize : read_chunk});

  if (status == static_cast<int>(FailureKind::kDiskFull)) {
    // The run ended at a write: the calls shown so far are the first ones found, and the bill
    // holds the first of their records, each whole.
    FUZZ_CHECK(shown.size() <= expected.calls.size());
    std::size_t whole = 0;
    while (whole < shown.size() && Records(shown, whole + 1).size() <= bill.size()) ++whole;
    for (std::size_t i = 0; i < shown.size(); ++i) FUZZ_CHECK(SameCall(shown[i], expected.calls[i]));
    FUZZ_CHECK(bill == Records(shown, whole));
    return 0;
  }
  // Every call found is shown and written, and the run ends as the rules say.
  FUZZ_CHECK(shown.size() == expected.calls.size());
  for (std::size_t i = 0; i < shown.size(); ++i) FUZZ_CHECK(SameCall(shown[i], expected.calls[i]));
  const int expected_status = expected.stopped  ? 128 + kSigInt
                              : expected.failure ? static_cast<int>(*expected.failure)
                                                 : 0;
  FUZZ_CHECK(status == expected_status);
  FUZZ_CHECK(bill == Records(shown, shown.size()));
  return 0;
}
