// Standard output as the sink of the redirected texts on Windows: the raw bytes with WriteFile
// (no C runtime translating line ends).
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console_host.h"
#include "files/standard_streams.h"

namespace quentix::console {
namespace {

// Standard output with WriteFile. The first write it refuses is kept, with the count of bytes
// that went out before it, and the rest dropped: the run's report tells of it.
class StandardOutputSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    // Texts for a standard output that is missing, or one of the run's own files, are dropped.
    if (refusal_ || output == nullptr || output == INVALID_HANDLE_VALUE || files::StandardOutputWithheld()) return;
    while (!bytes.empty()) {
      DWORD written = 0;
      const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
      if (!WriteFile(output, bytes.data(), size, &written, nullptr) || written == 0) {
        const DWORD error = GetLastError();
        refusal_ = OutputRefusal{static_cast<int>(error != 0 ? error : ERROR_HANDLE_DISK_FULL), written_};
        return;
      }
      written_ += written;
      bytes.remove_prefix(written);
    }
  }
  void WriteOnTheWayOut(std::string_view bytes) override { Write(bytes); }
  std::optional<OutputRefusal> FirstRefusal() const override { return refusal_; }

 private:
  std::uint64_t written_ = 0;
  std::optional<OutputRefusal> refusal_;
};

}  // namespace

std::unique_ptr<ByteSink> host::MakeStandardOutputSink() { return std::make_unique<StandardOutputSink>(); }

}  // namespace quentix::console
