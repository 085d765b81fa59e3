#include "quentix/bill_writer.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace quentix {
namespace {

// The bytes between and around the fields: each text field in double quotes, a comma between
// fields, CR LF at the end. Nothing inside a text is escaped, doubled or removed.
constexpr std::string_view kFirstQuote = "\"";
constexpr std::string_view kBetweenTexts = "\",\"";
constexpr std::string_view kBeforeNumber = "\",";
constexpr std::string_view kAfterNumber = ",\"";
constexpr std::string_view kRecordEnd = "\"\r\n";

}  // namespace

// The record goes into the channel in order, a run of bytes at a time; the buffer fills and is
// written out exactly as it would be byte by byte.
void WriteBillRecord(files::ChannelTable& channels, const BillRecord& record) {
  auto put = [&channels](std::string_view bytes) { channels.PutBytes(kBillChannel, bytes); };
  // The integer field: a minus sign when negative, the digits without leading zeros, no blanks.
  char digits[8];
  const char* const digits_end = std::to_chars(digits, digits + sizeof digits, record.minutes_used).ptr;

  put(kFirstQuote);
  put(record.date_on);
  put(kBetweenTexts);
  put(record.time_on);
  put(kBetweenTexts);
  put(record.node_phone);
  put(kBetweenTexts);
  put(record.caller_name);
  put(kBeforeNumber);
  put(std::string_view(digits, static_cast<std::size_t>(digits_end - digits)));
  put(kAfterNumber);
  put(record.date_off);
  put(kBetweenTexts);
  put(record.time_off);
  put(kRecordEnd);
  // A text may hold line feeds of its own: only the writer knows where a record ends.
  channels.MarkRecordEnd(kBillChannel);
}

}  // namespace quentix
