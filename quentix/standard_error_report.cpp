#include "quentix/standard_error_report.h"

#include <cstdio>
#include <utility>

#include "quentix/report_text.h"

namespace quentix {

StandardErrorReport::~StandardErrorReport() {
  // Standard error is unbuffered: each line goes out as it is written.
  for (const std::string& line : lines_) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  if (lost_) {
    // No room was left to make the lines; this one needs none.
    std::fprintf(stderr, "%.*sthe run failed with status %d; no memory was left to say more\n",
                 static_cast<int>(kReportPrefix.size()), kReportPrefix.data(), status_);
  }
  std::fflush(stderr);
}

int StandardErrorReport::Keep(RunOutcome outcome) noexcept {
  lines_ = std::move(outcome.report);
  lost_ = outcome.report_lost;
  status_ = outcome.status;
  return status_;
}

}  // namespace quentix
