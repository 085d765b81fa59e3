/*
 * Builds the input for a test run of the program and examines what comes back, all as raw bytes. A
 * test generates a log and a configuration, writes both into one directory, takes run options for
 * it, and afterwards reads the bill there. No state is shared between calls.
 */
#include "tests/faults/caller_log.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quentix::faults {
namespace {

constexpr std::array<const char*, 12> kNames = {
    "MARTHA QUILLEN",  "OTIS PELLINGHAM",     "RENATA DUBOWSKI", "AUGUST FERNCLIFF",
    "LOUELLA MARSH",   "CORNELIUS ABERNATHY", "IDA WENTWORTH",   "TOBIAS KELLERMAN",
    "PRUDENCE OAKES",  "EZEKIEL BRANNIGAN",   "WILHELMINA THISTLEWOOD-HARGREAVES", "SOL"};
constexpr std::array<const char*, 6> kPlaces = {"BEAVER FALLS, PA", "MARLOW CREEK, OH",
                                                "NORTH HADLEY, MA", "DUNMORE, PA",
                                                "PINE HOLLOW, NY",  "CEDAR BLUFF, VA"};
constexpr std::array<const char*, 4> kSpeeds = {"14400E", "2400", "9600E", "1200"};

void Line(std::string& out, const std::string& text) {
  out += text;
  // Longer text goes out whole. Without the test, 62 minus a larger unsigned size would wrap to a
  // huge count.
  if (text.size() < 62) out.append(62 - text.size(), ' ');
  out += "\r\n";
}

std::string Two(unsigned value) {
  char digits[4];
  // The remainder keeps the result at two digits, so it fits the buffer with its terminator.
  std::snprintf(digits, sizeof digits, "%02u", value % 100);
  return digits;
}

}  // namespace

std::string MakeCallerLog(std::size_t calls) {
  std::string log;
  log.reserve(calls * 400);
  for (std::size_t i = 0; i < calls; ++i) {
    const auto n = static_cast<unsigned>(i);
    // Forty calls share a day, and after day 28 the dates start again at 1.
    const std::string date = Two(11) + "-" + Two(1 + n / 40 % 28) + "-93";
    const unsigned start = n * 23 % (24 * 60);
    // Call 5 lasts 1005 minutes, so four-digit times occur too; ordinary calls last 1 to 89.
    const unsigned minutes = n % 97 == 5 ? 1000 + n % 300 : 1 + n * 7 % 89;
    // Wraps past midnight while the date stays: call 62 starts at 23:46, lasts 79 minutes and ends
    // at 01:05 under the same date.
    const unsigned end = (start + minutes) % (24 * 60);
    const std::string name = kNames[n % kNames.size()];
    Line(log, date + " (" + Two(start / 60) + ":" + Two(start % 60) + ") (1) " + name + " (" +
                  kSpeeds[n % kSpeeds.size()] + ") (G) " + kPlaces[n % kPlaces.size()]);
    Line(log, std::string("      => CONNECT ") + kSpeeds[n % kSpeeds.size()]);
    if (n % 3 == 0) Line(log, "      Programming (4) Conference Joined");
    if (n % 4 == 1) Line(log, "      Opened Door (TRADEWARS) at " + Two(start / 60) + ":" + Two(start % 60));
    Line(log, "      Minutes Used: " + std::to_string(minutes));
    Line(log, date + " (" + Two(end / 60) + ":" + Two(end % 60) + ") (1) " + name +
                  (n % 5 == 4 ? " Off Abnormally" : " Off Normally"));
    Line(log, std::string(62, '*'));
  }
  return log;
}

std::string Configuration(std::string_view callers_file, std::string_view bill_file,
                          std::string_view node_phone) {
  std::string text;
  text.append(callers_file).append("\r\n");
  text.append(bill_file).append("\r\n");
  text.append("Node 1\r\n");
  text.append(node_phone).append("\r\n");
  return text;
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream failed, so this one check covers both steps.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened yields no characters, so it looks the same as an empty one.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

ProgramOptions QuentixRun(const std::filesystem::path& directory, std::string_view configuration) {
  ProgramOptions options;
  options.argv = {QUENTIX_BINARY, std::string(configuration)};
  options.directory = directory;
  options.stdout_path = directory / "stdout";
  options.stderr_path = directory / "stderr";
  return options;
}

std::vector<std::size_t> RecordEnds(std::string_view bill) {
  std::vector<std::size_t> ends;
  for (std::size_t at = bill.find("\r\n"); at != std::string_view::npos; at = bill.find("\r\n", at + 2)) {
    // "a\r\nb\r\n" gives 3 and 6; a tail without CR LF adds no end.
    ends.push_back(at + 2);
  }
  return ends;
}

bool IsWholeRecordPrefix(std::string_view part, std::string_view full) {
  if (!full.starts_with(part)) return false;
  // Needed because no record end is ever 0.
  if (part.empty()) return true;
  for (std::size_t end : RecordEnds(full)) {
    // With ends 3 and 6, a part of 3 bytes passes and one of 4 fails.
    if (end == part.size()) return true;
  }
  return false;
}

}  // namespace quentix::faults
