#include "quentix/bill_writer.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace quentix {
namespace {

void PutBytes(files::ChannelTable& channels, std::string_view bytes) {
  for (char byte : bytes) channels.PutByte(kBillChannel, static_cast<std::uint8_t>(byte));
}

// A text field: nothing inside is escaped, doubled or removed.
void PutQuoted(files::ChannelTable& channels, std::string_view text) {
  PutBytes(channels, "\"");
  PutBytes(channels, text);
  PutBytes(channels, "\"");
}

// The integer field: a minus sign when negative, the digits without leading zeros, no blanks.
void PutNumber(files::ChannelTable& channels, std::int16_t value) {
  char digits[8];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  PutBytes(channels, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

void WriteBillRecord(files::ChannelTable& channels, const BillRecord& record) {
  PutQuoted(channels, record.date_on);
  PutBytes(channels, ",");
  PutQuoted(channels, record.time_on);
  PutBytes(channels, ",");
  PutQuoted(channels, record.node_phone);
  PutBytes(channels, ",");
  PutQuoted(channels, record.caller_name);
  PutBytes(channels, ",");
  PutNumber(channels, record.minutes_used);
  PutBytes(channels, ",");
  PutQuoted(channels, record.date_off);
  PutBytes(channels, ",");
  PutQuoted(channels, record.time_off);
  PutBytes(channels, "\r\n");
}

}  // namespace quentix
