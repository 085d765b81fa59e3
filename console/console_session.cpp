/*
 * Chooses the run's output by one host check and sets shows_screen in the same return, so both
 * agree.
 */
#include "console/console_session.h"

#include "console/console_host.h"
#include "console/redirected_output.h"

namespace quentix::console {

ConsoleSession OpenConsoleSession() {
  if (host::CanShowScreen()) return {host::MakeScreenOutput(), true};
  return {std::make_unique<RedirectedOutput>(host::MakeStandardOutputSink()), false};
}

}  // namespace quentix::console
