#pragma once

#include <memory>

#include "console/byte_sink.h"
#include "console/console_output.h"

// What each host gives the console session (console_session.cpp). Each host defines these in
// its own files: posix_terminal.cpp and posix_redirected_output.cpp, windows_console_output.cpp
// and windows_redirected_output.cpp.
namespace quentix::console::host {

// Whether the screen can be shown: standard output is a terminal that can place the cursor
// (TERM is not "dumb"), or a Windows console.
bool CanShowScreen();

// The screen on standard output's terminal or console: cells as glyphs with colours, at most
// about 60 frames a second, the key taken from the keyboard. Destroying it hands the terminal
// back.
std::unique_ptr<ConsoleOutput> MakeScreenOutput();

// Standard output as the sink of the redirected texts: the first write it refuses is kept,
// with the count of bytes that went out before it, and the rest dropped.
std::unique_ptr<ByteSink> MakeStandardOutputSink();

}  // namespace quentix::console::host
