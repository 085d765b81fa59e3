#include <windows.h>

#include "files/standard_streams.h"

namespace quentix::files {
namespace {

bool g_closed[2] = {false, false};  // standard input, standard output

bool Missing(DWORD stream) {
  const HANDLE handle = GetStdHandle(stream);
  return handle == nullptr || handle == INVALID_HANDLE_VALUE;
}

}  // namespace

// A missing standard handle stays missing: Windows never gives its slot to a file the run opens.
void SecureStandardStreams() {
  g_closed[0] = Missing(STD_INPUT_HANDLE);
  g_closed[1] = Missing(STD_OUTPUT_HANDLE);
}

bool StandardStreamClosed(StandardStream stream) { return g_closed[stream == StandardStream::kInput ? 0 : 1]; }

}  // namespace quentix::files
