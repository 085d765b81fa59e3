#pragma once

#include <string>
#include <string_view>

namespace quentix::testing {

// One expected bill record: the seven fields, the minutes given as their decimal form.
struct ExpectedCall {
  std::string_view date_on;
  std::string_view time_on;
  std::string_view caller_name;
  int minutes_used;
  std::string_view date_off;
  std::string_view time_off;
};

// The bytes of one record as the bill file lays them out: text fields in double quotes, the
// minutes bare, commas between, CR LF at the end.
inline std::string RecordBytes(const ExpectedCall& call, std::string_view node_phone) {
  auto quoted = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
  return quoted(call.date_on) + "," + quoted(call.time_on) + "," + quoted(node_phone) + "," +
         quoted(call.caller_name) + "," + std::to_string(call.minutes_used) + "," +
         quoted(call.date_off) + "," + quoted(call.time_off) + "\r\n";
}

}  // namespace quentix::testing
