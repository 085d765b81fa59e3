/*
 * Turns two fatal write signals into plain write errors, process-wide.
 */
#include "quentix/posix_write_signals.h"

#include <signal.h>

namespace quentix {

void IgnoreWriteSignals() {
  struct sigaction ignore {};
  sigemptyset(&ignore.sa_mask);
  ignore.sa_handler = SIG_IGN;
  // The former action is not saved, so it cannot be restored.
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace quentix
