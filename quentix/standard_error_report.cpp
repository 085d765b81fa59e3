/*
 * Holds a finished run's lines until destruction and writes them there; when the report was lost,
 * one line with the status is formatted in a stack buffer instead of a string.
 */
#include "quentix/standard_error_report.h"

#include <cstdio>
#include <utility>

#include "quentix/report_text.h"
#include "quentix/standard_error_line.h"

namespace quentix {

StandardErrorReport::~StandardErrorReport() {
  for (const std::string& line : lines_) WriteStandardErrorLine(line);
  if (lost_) {
    // No room was left to make the lines; this one needs little.
    char line[128];
    // The precision bounds the prefix by its size, so no terminating zero is needed.
    std::snprintf(line, sizeof line, "%.*sthe run failed with status %d; no memory was left to say more",
                  static_cast<int>(kReportPrefix.size()), kReportPrefix.data(), status_);
    WriteStandardErrorLine(line);
  }
}

int StandardErrorReport::Keep(RunOutcome outcome) noexcept {
  lines_ = std::move(outcome.report);
  lost_ = outcome.report_lost;
  status_ = outcome.status;
  return status_;
}

}  // namespace quentix
