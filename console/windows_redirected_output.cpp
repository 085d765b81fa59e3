#include "console/windows_redirected_output.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "console/plain_text_buffer.h"

namespace quentix::console {
namespace {

constexpr std::size_t kPlainBufferBytes = 64 * 1024;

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

class StandardOutputText final : public PlainTextBuffer {
 public:
  StandardOutputText() : PlainTextBuffer(kPlainBufferBytes) {}

 private:
  void Drain(std::string_view bytes) override { WriteToStandardOutput(bytes); }
};

class RedirectedOutput final : public ConsoleOutput {
 public:
  ~RedirectedOutput() override { WriteToStandardOutput(text_.Buffered()); }

  void Refresh(const TextScreen&, const CursorState&) override {}
  void Present(const TextScreen&, const CursorState&) override { text_.Flush(); }
  void WaitForKey() override { text_.Flush(); }
  void Bell() override {}
  PlainTextBuffer* PlainText() override { return &text_; }

 private:
  StandardOutputText text_;
};

}  // namespace

bool StandardOutputIsConsole() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

std::unique_ptr<ConsoleOutput> MakeWindowsRedirectedOutput() { return std::make_unique<RedirectedOutput>(); }

}  // namespace quentix::console
