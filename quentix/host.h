#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/console_output.h"
#include "files/file_system.h"

// What the run takes from the host it runs on. Each host gives these in its own file
// (posix_host.cpp, windows_host.cpp); CMake builds the one of the host.
namespace quentix::host {

// The arguments after the program's name, as the bytes the run reads.
std::vector<std::string> Arguments(int argc, char** argv);

// Sets the process's stop policy (Ctrl-C and the like end the run with its files closed).
// Called once, before anything of the run is built.
void InstallStopPolicy();

// 0, or the number of the stop that came.
int PendingStop();

// The screen's place on this host for the length of a run: the terminal or console where the
// screen can be shown, else the redirected texts. Destroying it hands the terminal back.
class ConsoleSession {
 public:
  virtual ~ConsoleSession() = default;
  virtual console::ConsoleOutput& output() = 0;
  // Whether someone sees the screen: then windows grow at the display clock's pace.
  virtual bool shows_screen() const = 0;
};
std::unique_ptr<ConsoleSession> OpenConsoleSession();

// The host's file services. `before_blocking` brings the screen up to date before a wait that
// may last (a pipe with nothing in it yet); a stop ends such a wait with a files::StopRequest.
std::unique_ptr<files::FileSystem> OpenFileSystem(std::function<void()> before_blocking);

// The end of the process once the run has closed its files, handed the console back and said
// what it had to say: a run a stop ended ends as a stopped program ends on this host (by the
// signal; with the status of Ctrl-C); any other gives its exit status back.
int EndOfRun(int status);

}  // namespace quentix::host
