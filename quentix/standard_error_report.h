#pragma once

#include <string>
#include <vector>

#include "quentix/run_sequence.h"

namespace quentix {

// The run's report, written to standard error when this object goes. main declares it before
// the terminal session, so the lines come after the terminal has been handed back: where the
// cursor was left (below the help text of the failure screen), never into the screen while
// it is drawn.
class StandardErrorReport {
 public:
  StandardErrorReport() = default;
  ~StandardErrorReport();  // writes the lines; never raises
  StandardErrorReport(const StandardErrorReport&) = delete;
  StandardErrorReport& operator=(const StandardErrorReport&) = delete;

  // Keeps the outcome's lines for the end; answers its exit status.
  int Keep(RunOutcome outcome) noexcept;

 private:
  std::vector<std::string> lines_;
  bool lost_ = false;
  int status_ = 0;
};

}  // namespace quentix
