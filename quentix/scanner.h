#pragma once

#include <cstdint>
#include <string_view>

#include "files/channel_table.h"
#include "files/text.h"
#include "quentix/bill_record.h"
#include "quentix/run_screens.h"

namespace quentix {

// The channel the caller log is read from.
inline constexpr int kCallerLogChannel = 2;

// The caller's name on a log-on line: from column 22 up to two columns before the first "(" of
// columns 23-47, or columns 22-45 when there is none there.
std::string_view CallerNameOf(std::string_view line);

// The text the minutes of a "Minutes Used:" line are read from: columns 21-23 and every digit
// that directly follows column 23.
std::string_view MinutesTextOf(std::string_view line);

// Reads the caller log line by line and hands on every completed call. Its values live for the
// whole run and are never reset: a call carries the log-on values of the last log-on line before
// it, however far back, and empty ones when there was none.
class Scanner {
 public:
  Scanner(files::ChannelTable& channels, RunScreens& screens, const Text& node_phone);

  // Reads one line of the caller log, or two when the first is a "Minutes Used:" line; for a
  // completed call it first has the call shown, then writes its bill record.
  void ScanStep();

  // DateOn, TimeOn, NodePhone, CallerName, MinutesUsed, DateOff and TimeOff as they stand.
  const BillRecord& call() const { return call_; }
  // The node character of the last log-on line, empty while there was none.
  const Text& log_node() const { return log_node_; }
  // How many completed calls were handed on so far.
  std::uint64_t calls_found() const { return calls_found_; }

 private:
  files::ChannelTable& channels_;
  RunScreens& screens_;
  BillRecord call_;
  Text log_node_;
  std::uint64_t calls_found_ = 0;
};

}  // namespace quentix
