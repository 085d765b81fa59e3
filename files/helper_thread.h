#pragma once

#include <functional>
#include <thread>

namespace quentix::files {

// Starts a thread that does file work beside the program's own. It takes no signals: they stay
// with the main thread, which is the one that waits for keys and acts on a stop. Answers an
// empty (not joinable) thread when the host cannot start one; the caller then does the work
// itself.
std::thread StartHelperThread(std::function<void()> body);

// True when the process may run on processors enough (four or more) for helper threads to
// work beside it; with fewer they would only take turns with the program's own work.
bool HelperThreadsPay();

// How many threads read an ordinary input file ahead: three where the process may run on five
// processors or more, so that the channel almost never waits for its next block even when one
// reader is held up; two on fewer, beside the channel's thread and the one writing behind.
int ReadAheadReaders();

}  // namespace quentix::files
