#include <optional>
#include <string>
#include <vector>

#include "files/standard_streams.h"
#include "files/stop_policy.h"
#include "quentix/closing_console.h"
#include "quentix/command_options.h"
#include "quentix/host.h"
#include "quentix/run_host.h"
#include "quentix/run_sequence.h"

int main(int argc, char** argv) {
  // --help, -h and --version print their text and end before anything touches the terminal.
  if (const std::optional<quentix::PrintedAnswer> answer = quentix::AnswerWithoutRun(argc, argv)) {
    return quentix::PrintAnswer(*answer);
  }
  quentix::files::SecureStandardStreams();  // before any file of the run can take a closed one
  quentix::files::InstallStopPolicy();
  const std::vector<std::string> arguments = quentix::host::Arguments(argc, argv);
  int status = 0;
  {
    quentix::RunHost host;
    status = host.Run(arguments);
  }  // the way out: files closed, the terminal handed back, standard error's lines written
  // A failure's screen and report in a console of the program's own would vanish with it.
  const bool failed = status != 0 && status < quentix::kStopSignalStatusBase;
  if (failed && quentix::ConsoleClosesWithProgram()) quentix::WaitForKeyBeforeConsoleCloses();
  return quentix::host::EndOfRun(status);
}
