#pragma once

namespace quentix {

// The process-wide policy the file layer's error mapping relies on: SIGPIPE and SIGXFSZ are
// ignored, so a write to a closed pipe or past the file-size limit fails (EPIPE, EFBIG) and
// the run ends with its files closed, instead of the process being killed before it closes
// them. A process started with either ignored keeps it so.
void IgnoreWriteSignals();

}  // namespace quentix
