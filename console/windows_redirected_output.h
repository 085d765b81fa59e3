#pragma once

#include <windows.h>

#include <memory>

#include "console/byte_sink.h"
#include "files/windows_stop_policy.h"

namespace quentix::console {

// The redirected texts' sink on an output handle that is not a console, written with WriteFile
// as they are (no line end translation). The first write the handle refuses is kept, with the
// count of bytes that went out before it, and the rest dropped. A write to anything but a disk
// file may wait for the program that reads it: it is made as one the stop cuts, and a write
// the stop ends is the stop (a StopRequest), not a refusal. On the way out after a stop only a
// disk file takes the last texts.
std::unique_ptr<ByteSink> MakeWindowsOutputSink(HANDLE output, files::WindowsStopPolicy& stop);

}  // namespace quentix::console
