// Standard output as the sink of the redirected texts on Windows.
#include "console/windows_redirected_output.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console_host.h"
#include "files/standard_streams.h"
#include "files/stop_request.h"

namespace quentix::console {
namespace {

class HandleSink final : public ByteSink {
 public:
  HandleSink(HANDLE output, files::WindowsStopPolicy& stop)
      : output_(output), stop_(stop), disk_(output != nullptr && GetFileType(output) == FILE_TYPE_DISK) {}

  void Write(std::string_view bytes) override {
    // Texts for a standard output that is missing, or one of the run's own files, are dropped.
    if (refusal_ || output_ == nullptr || output_ == INVALID_HANDLE_VALUE || files::StandardOutputWithheld()) return;
    while (!bytes.empty()) {
      DWORD written = 0;
      DWORD error = ERROR_SUCCESS;
      const auto write = [&] {
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1U << 30));
        const BOOL done = WriteFile(output_, bytes.data(), size, &written, nullptr);
        if (!done) error = GetLastError();
        written_ += written;
        return done;
      };
      const BOOL done = disk_ ? write() : stop_.CancellableCall(write);
      if (!done || written == 0) {
        if (error == ERROR_OPERATION_ABORTED && stop_.Pending() != 0) throw files::StopRequest{stop_.Pending()};
        refusal_ = OutputRefusal{static_cast<int>(error != ERROR_SUCCESS ? error : ERROR_HANDLE_DISK_FULL),
                                 written_};
        return;
      }
      bytes.remove_prefix(written);
    }
  }

  void WriteOnTheWayOut(std::string_view bytes) override {
    try {
      Write(bytes);
    } catch (const files::StopRequest&) {
      // After a stop nothing more waits for a reader.
    }
  }

  std::optional<OutputRefusal> FirstRefusal() const override { return refusal_; }

 private:
  HANDLE output_;
  files::WindowsStopPolicy& stop_;
  bool disk_;
  std::uint64_t written_ = 0;
  std::optional<OutputRefusal> refusal_;
};

}  // namespace

std::unique_ptr<ByteSink> MakeWindowsOutputSink(HANDLE output, files::WindowsStopPolicy& stop) {
  return std::make_unique<HandleSink>(output, stop);
}

std::unique_ptr<ByteSink> host::MakeStandardOutputSink() {
  return MakeWindowsOutputSink(GetStdHandle(STD_OUTPUT_HANDLE), files::ProcessStopPolicy());
}

}  // namespace quentix::console
