#include "quentix/scanner.h"

#include "quentix/bill_writer.h"
#include "quentix/text_operations.h"

namespace quentix {
namespace {

// The name rule looks at columns 23 to 47 for the "(" that follows the name.
constexpr int kNameColumn = 22;
constexpr int kNameSearchSteps = 25;

// The minutes stand from column 21, three columns wide, and run on over any digits after them.
constexpr int kMinutesColumn = 21;
constexpr int kMinutesWidth = 3;

// A field of a line, as Substring takes it, pointing into the line also when it is empty: what
// the field is handed to may copy from it and is never given a null pointer.
std::string_view FieldOf(std::string_view line, int start, int length) {
  const std::string_view field = Substring(line, start, length);
  return field.empty() ? line.substr(line.size()) : field;
}

}  // namespace

std::string_view CallerNameOf(std::string_view line) {
  // Counting 1 to 25 and looking at column 22 + count for the "(": the first one in columns
  // 23-47 ends the count there, else the count ends at 25. The name is count - 1 columns.
  int count = kNameSearchSteps;
  const std::size_t column_23 = kNameColumn;  // as an index counted from 0
  if (line.size() > column_23) {
    std::size_t found = line.substr(column_23, kNameSearchSteps).find(kLogOnMarker);
    if (found != std::string_view::npos) count = static_cast<int>(found) + 1;
  }
  return Substring(line, kNameColumn, count - 1);
}

std::string_view MinutesTextOf(std::string_view line) {
  // A count of a thousand minutes or more runs past column 23; its further digits belong to it.
  const std::size_t column_24 = kMinutesColumn - 1 + kMinutesWidth;  // as an index from 0
  std::size_t end = column_24;
  while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
  return Substring(line, kMinutesColumn, kMinutesWidth + static_cast<int>(end - column_24));
}

std::int16_t MinutesUsedOf(std::string_view line) {
  const std::string_view text = MinutesTextOf(line);
  // The common case, blanks and up to four digits: the number they spell, with no rounding and
  // no overflow to look for.
  int value = 0;
  int digits = 0;
  for (const char byte : text) {
    if (byte == ' ') continue;
    if (byte < '0' || byte > '9' || ++digits > 4) return RoundToInteger(NumericValue(text));
    value = value * 10 + (byte - '0');
  }
  return static_cast<std::int16_t>(value);
}

Scanner::Scanner(files::ChannelTable& channels, RunScreens& screens, const Text& node_phone)
    : channels_(channels), screens_(screens), node_phone_(node_phone) {}

void Scanner::ScanBufferedLines() {
  const std::uint64_t blocks = channels_.BlocksRead(kCallerLogChannel);
  do {
    TakeLine(channels_.ReadBufferedLine(kCallerLogChannel));
  } while (channels_.BlocksRead(kCallerLogChannel) == blocks && channels_.HasBufferedByte(kCallerLogChannel));
}

void Scanner::TakeLogOn(std::string_view line) {
  date_on_.Keep(Substring(line, 1, 8));
  time_on_.Keep(Substring(line, 11, 5));
  log_node_.Keep(Substring(line, 19, 1));
  caller_name_.Keep(CallerNameOf(line));
}

// Out of line (the scan step takes lines inline): the record is a local whose address the
// screens and the bill writer take, and the stack protector checks every function that holds
// one, so the check costs once per call, not once per line.
[[gnu::noinline]] void Scanner::CompleteCall(std::string_view minutes_line) {
  minutes_used_ = MinutesUsedOf(minutes_line);
  // The line after it is the log-off line whatever it holds; it is put to neither test. (The
  // view of the minutes line may no longer be valid from here on.) Its fields are shown and
  // written from where they stand.
  const std::string_view log_off_line = channels_.ReadLine(kCallerLogChannel);
  const BillRecord call{date_on_.view(),   time_on_.view(), node_phone_,
                        caller_name_.view(), minutes_used_,  FieldOf(log_off_line, 1, 8),
                        FieldOf(log_off_line, 11, 5)};
  screens_.ShowCall(call);
  WriteBillRecord(channels_, call);
  ++calls_found_;
  lines_scanned_ += 2;
}

}  // namespace quentix
