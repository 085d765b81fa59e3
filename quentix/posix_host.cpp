#include "files/posix_signal_policy.h"
#include "quentix/host.h"
#include "quentix/run_sequence.h"

namespace quentix::host {

std::vector<std::string> Arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int index = 1; index < argc; ++index) arguments.emplace_back(argv[index]);
  return arguments;
}

int EndOfRun(int status) {
  // A shell sees the process killed by the stop signal, and a loop of runs stops too.
  if (const int stop = files::PendingStop(); stop != 0 && status == kStopSignalStatusBase + stop) {
    files::EndByStopSignal(stop);
  }
  return status;
}

}  // namespace quentix::host
