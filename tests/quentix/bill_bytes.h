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
  // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on the temporaries of a chain of
  // operator+ on strings.
  std::string record;
  auto quoted = [&record](std::string_view text) {
    record += '"';
    record += text;
    record += '"';
  };
  quoted(call.date_on);
  record += ',';
  quoted(call.time_on);
  record += ',';
  quoted(node_phone);
  record += ',';
  quoted(call.caller_name);
  record += ',';
  record += std::to_string(call.minutes_used);
  record += ',';
  quoted(call.date_off);
  record += ',';
  quoted(call.time_off);
  record += "\r\n";
  return record;
}

}  // namespace quentix::testing
