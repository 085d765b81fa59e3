/*
 * Turns the counts and file names of a completed run, or the fate of its standard output, into
 * finished warning lines that start with the report prefix, and leaves writing them to the caller.
 */
#include "quentix/run_warnings.h"

#include "files/device_name.h"
#include "files/host_reason.h"
#include "quentix/line_end_remedies.h"
#include "quentix/report_text.h"

namespace quentix {
namespace {

std::string NamedRunFile(const RunFile& file) { return NamedFile(file.typed, Printable(file.host_path)); }

}  // namespace

std::vector<std::string> RunWarnings(const RunPlace& place, std::uint64_t calls_found) noexcept {
  // Building the lines allocates, and an exception leaving a noexcept function would end the
  // program; a failure at the second warning drops the first as well.
  try {
    std::vector<std::string> lines;
    const std::string warning = std::string(kReportPrefix) + "warning: ";
    // The two tests are independent: a log whose lines all end in LF alone reads as one long line
    // and gives both warnings, the likely cause ahead of the empty bill.
    if (const std::uint64_t line_feeds = place.caller_log.line_feeds_in_lines; line_feeds != 0) {
      lines.push_back(warning + "the caller log " + NamedRunFile(place.caller_log) + " held " +
                      std::to_string(line_feeds) + (line_feeds == 1 ? " line feed" : " line feeds") +
                      " that ended no line; its lines seem to end in LF alone, and only CR LF or CR ends "
                      "one: " +
                      CallerLogLineEndRemedy(FileWord(place.caller_log),
                                             files::DeviceNameOf(place.caller_log.typed).has_value()));
    }
    if (calls_found == 0) {
      lines.push_back(warning + "no completed call in the caller log " + NamedRunFile(place.caller_log) +
                      "; the bill file " + NamedRunFile(place.bill) + " is empty");
    }
    return lines;
  } catch (...) {
    return {};  // no room for the warnings; the run itself completed
  }
}

// Not noexcept, unlike RunWarnings: running out of memory here reaches the caller. A count of 0
// reads "0 bytes", 1 reads "1 byte".
std::string StandardOutputRefusedWarning(std::uint64_t bytes_written, int host_error) {
  std::string line(kReportPrefix);
  line += "warning: standard output refused the run's texts after ";
  line += std::to_string(bytes_written);
  line += bytes_written == 1 ? " byte" : " bytes";
  line += "; the rest of them were lost: ";
  line += files::HostReason(host_error);
  return line;
}

// This too allocates and may raise.
std::string StandardOutputClosedWarning() {
  return std::string(kReportPrefix) + "warning: standard output is closed; the run's texts were not written";
}

}  // namespace quentix
