#pragma once

namespace quentix::files {

// Thrown by a host wait (a blocked read, write or open) that a stop signal interrupted: the
// run ends as for a stop between two scan steps. Not a failure: it has no kind and shows no
// failure screen; only the top of the program catches it.
struct StopRequest {
  int signal = 0;  // the stop signal's number
};

}  // namespace quentix::files
