#include "quentix/bill_writer.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace quentix {
namespace {

// The bytes around and between the fields: each text field in double quotes, a comma between
// fields, CR LF at the end. Nothing inside a text is escaped, doubled or removed.
constexpr std::string_view kFirstQuote = "\"";
constexpr std::string_view kBetweenTexts = "\",\"";
constexpr std::string_view kBeforeNumber = "\",";
constexpr std::string_view kAfterNumber = ",\"";
constexpr std::string_view kRecordEnd = "\"\r\n";

// The bytes of a record other than its texts: twelve quotes, six commas, CR LF.
constexpr std::size_t kFramingBytes = 20;
// The longest minutes field: a minus sign and five digits.
constexpr std::size_t kMostDigits = 6;

// A record as long as calls in a log make them is laid out on the stack.
constexpr std::size_t kShortRecord = 256;

// Hands the record's bytes on in order, a field or the bytes between two at a time: the texts
// to `put`, the minutes to `put_number`.
template <typename Put, typename PutNumber>
void PutPieces(const BillRecord& record, Put put, PutNumber put_number) {
  put(kFirstQuote);
  put(record.date_on);
  put(kBetweenTexts);
  put(record.time_on);
  put(kBetweenTexts);
  put(record.node_phone);
  put(kBetweenTexts);
  put(record.caller_name);
  put(kBeforeNumber);
  put_number(record.minutes_used);
  put(kAfterNumber);
  put(record.date_off);
  put(kBetweenTexts);
  put(record.time_off);
  put(kRecordEnd);
}

// The integer field: a minus sign when negative, the digits without leading zeros, no blanks.
char* PutDigits(char* at, std::int16_t minutes) { return std::to_chars(at, at + kMostDigits, minutes).ptr; }

// Lays the record's bytes out from `at`, which has room for them; returns where they end.
// Flattened: the framing between the fields is then a few stores of constants.
[[gnu::flatten]] char* LaidOut(const BillRecord& record, char* at) {
  PutPieces(
      record,
      [&at](std::string_view piece) {
        CopyFieldBytes(at, piece);
        at += piece.size();
      },
      [&at](std::int16_t minutes) { at = PutDigits(at, minutes); });
  return at;
}

}  // namespace

// The record is laid out whole straight in the channel's buffer where it has room, else on the
// stack and put with one call; the buffer fills and is written out exactly as it would be byte
// by byte.
void WriteBillRecord(files::ChannelTable& channels, const BillRecord& record) {
  const std::size_t longest = record.date_on.size() + record.time_on.size() + record.node_phone.size() +
                              record.caller_name.size() + kMostDigits + record.date_off.size() +
                              record.time_off.size() + kFramingBytes;
  if (char* const area = channels.RecordArea(kBillChannel, longest)) {
    channels.PutRecordArea(kBillChannel, LaidOut(record, area));
    return;
  }
  if (longest <= kShortRecord) {
    // At the end of the buffer: the record goes in across the write-out.
    std::array<char, kShortRecord> bytes;
    const char* const end = LaidOut(record, bytes.data());
    channels.PutBytes(kBillChannel, std::string_view(bytes.data(), static_cast<std::size_t>(end - bytes.data())));
  } else {
    // A record with a long node phone goes in piece by piece, with the same bytes.
    PutPieces(
        record, [&channels](std::string_view piece) { channels.PutBytes(kBillChannel, piece); },
        [&channels](std::int16_t minutes) {
          std::array<char, kMostDigits> digits;
          const char* const end = PutDigits(digits.data(), minutes);
          channels.PutBytes(kBillChannel, std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
        });
  }
  // A text may hold line feeds of its own: only the writer knows where a record ends.
  channels.MarkRecordEnd(kBillChannel);
}

}  // namespace quentix
