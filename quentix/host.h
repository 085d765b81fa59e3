#pragma once

#include <string>
#include <vector>

// What the run takes from the host it runs on beyond its file services and its console. Each
// host gives these in its own file (posix_host.cpp, windows_host.cpp); CMake builds the one of
// the host.
namespace quentix::host {

// The arguments after the program's name, as the bytes the run reads.
std::vector<std::string> Arguments(int argc, char** argv);

// The end of the process once the run has closed its files, handed the console back and said
// what it had to say: a run a stop ended ends as a stopped program ends on this host (by the
// signal; with the status of Ctrl-C); any other gives its exit status back.
int EndOfRun(int status);

}  // namespace quentix::host
