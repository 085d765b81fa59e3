#include "console/windows_redirected_output.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "console/byte_sink.h"
#include "console/redirected_output.h"

namespace quentix::console {
namespace {

void WriteToStandardOutput(std::string_view bytes) {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return;
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
    if (!WriteFile(output, bytes.data(), size, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

// Standard output with WriteFile, all of it, on every way.
class StandardOutputSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override { WriteToStandardOutput(bytes); }
  void WriteOnTheWayOut(std::string_view bytes) override { WriteToStandardOutput(bytes); }
};

}  // namespace

bool StandardOutputIsConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

std::unique_ptr<ConsoleOutput> MakeWindowsRedirectedOutput() {
  return std::make_unique<RedirectedOutput>(std::make_unique<StandardOutputSink>());
}

}  // namespace quentix::console
