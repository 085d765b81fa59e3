#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/channel_table.h"
#include "files/text.h"
#include "quentix/bill_record.h"
#include "quentix/run_screens.h"
#include "quentix/text_operations.h"

namespace quentix {

// The channel the caller log is read from.
inline constexpr int kCallerLogChannel = 2;

// The caller's name on a log-on line: from column 22 up to two columns before the first "(" of
// columns 23-47, or columns 22-45 when there is none there.
std::string_view CallerNameOf(std::string_view line);

// The text the minutes of a "Minutes Used:" line are read from: columns 21-23 and every digit
// that directly follows column 23.
std::string_view MinutesTextOf(std::string_view line);

// The minutes a "Minutes Used:" line gives: the number its minutes text spells, rounded to a
// 16-bit integer ("Overflow" outside it).
std::int16_t MinutesUsedOf(std::string_view line);

// Reads the caller log line by line and hands on every completed call. Its values live for the
// whole run and are never reset: a call carries the log-on values of the last log-on line before
// it, however far back, and empty ones when there was none.
class Scanner {
 public:
  Scanner(files::ChannelTable& channels, RunScreens& screens, const Text& node_phone);

  // Reads one line of the caller log, or two when the first is a "Minutes Used:" line; for a
  // completed call it first has the call shown, then writes its bill record. Inline: it runs
  // for every line, and its two column tests are all most lines ask for.
  void ScanStep();
  // Scan steps, at least one, for as long as the next line begins in the caller log's buffer
  // and no block has been read meanwhile: one call takes all of a block's lines, and the
  // caller looks at what else is due once a block has been read. The caller has just found a
  // byte left (AtEndOfFile false).
  void ScanBufferedLines();

  // The values that last from call to call: those of the last log-on line, empty while there was
  // none, and the minutes of the last "Minutes Used:" line.
  std::string_view date_on() const { return date_on_.view(); }
  std::string_view time_on() const { return time_on_.view(); }
  std::string_view caller_name() const { return caller_name_.view(); }
  std::int16_t minutes_used() const { return minutes_used_; }
  // The node character of the last log-on line, empty while there was none.
  Text log_node() const { return Text(log_node_.view()); }
  // How many completed calls were handed on so far.
  std::uint64_t calls_found() const { return calls_found_; }
  // The line of the caller log that the scan step in progress began with, or the next step
  // will begin with: a step that ends a call reads one more.
  std::uint64_t step_line() const { return lines_scanned_ + 1; }

 private:
  // The scan step of a line just read.
  void TakeLine(std::string_view line);
  // Keeps the four log-on values of a log-on line.
  void TakeLogOn(std::string_view line);
  // Ends the call that the "Minutes Used:" line closes: reads the log-off line after it, has
  // the call shown and writes its bill record.
  void CompleteCall(std::string_view minutes_line);

  // A log-on value, kept in place: it outlives the line it was taken from by many lines.
  template <std::size_t kLongest>
  class KeptField {
   public:
    void Keep(std::string_view field) {
      size_ = field.size();  // never more than kLongest: the field's columns
      CopyFieldBytes(bytes_.data(), field);
    }
    std::string_view view() const { return {bytes_.data(), size_}; }

   private:
    std::array<char, kLongest> bytes_{};
    std::size_t size_ = 0;
  };

  files::ChannelTable& channels_;
  RunScreens& screens_;
  const Text node_phone_;
  KeptField<8> date_on_;
  KeptField<5> time_on_;
  KeptField<1> log_node_;
  KeptField<24> caller_name_;
  std::int16_t minutes_used_ = 0;
  std::uint64_t calls_found_ = 0;
  // The lines of the steps done so far.
  std::uint64_t lines_scanned_ = 0;
};

// A log-on line has "(" in column 10.
inline constexpr std::string_view kLogOnMarker = "(";
// A "Minutes Used:" line begins with these 19 columns.
inline constexpr std::string_view kMinutesMarker = "      Minutes Used:";

// A view of the line: taken apart at once, never kept past the next read.
inline void Scanner::ScanStep() { TakeLine(channels_.ReadLine(kCallerLogChannel)); }

inline void Scanner::TakeLine(std::string_view line) {
  // Both tests are made on every line; none passes both, as column 10 of the marker is "u".
  if (TextEquals(Substring(line, 10, 1), kLogOnMarker)) TakeLogOn(line);
  if (TextEquals(Substring(line, 1, 19), kMinutesMarker)) {
    CompleteCall(line);
    return;
  }
  ++lines_scanned_;
}

}  // namespace quentix
