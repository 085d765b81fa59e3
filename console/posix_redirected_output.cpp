// Standard output as the sink of the redirected texts on a POSIX host.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/console_host.h"
#include "files/posix_descriptor.h"
#include "files/posix_writer.h"
#include "files/standard_streams.h"
#include "files/stop_policy.h"
#include "files/stop_request.h"

namespace quentix::console {
namespace {

// Standard output opened again, not to block, where it is a pipe or a device: a description of
// the program's own, so a full pipe ends a write at once instead of holding it outside the one
// wait, and a whole buffer goes in one write. -1 for an ordinary file (a write to it never
// waits) and for what cannot be opened again (a socket, a pipe nobody reads); standard output
// itself is then written in pieces that cannot block.
int OpenOwnOutputDescriptor() {
  struct stat status {};
  if (fstat(STDOUT_FILENO, &status) != 0 || !(S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) return -1;
  return files::OpenOwnDescriptorForWriting("/proc/self/fd/1");
}

// The redirected output's bytes on their way to standard output. The first write it refuses
// is kept, with the count of bytes that went out before it, and the rest dropped: the texts
// are the run's only output beside the bill, so the run's report tells of it.
class StandardOutputSink final : public ByteSink {
 public:
  void Write(std::string_view bytes) override {
    if (!WriteCounted(bytes)) throw files::StopRequest{files::PendingStop()};
  }
  // After a stop, only what goes out at once: the texts are not worth a wait.
  void WriteOnTheWayOut(std::string_view bytes) override {
    std::string_view rest = bytes;
    if (!WriteCounted(rest)) writer_.WriteWithin(rest, std::chrono::milliseconds(0));
  }
  std::optional<OutputRefusal> FirstRefusal() const override { return refusal_; }

 private:
  // False when a stop cut the write short; `bytes` then keeps what is left.
  bool WriteCounted(std::string_view& bytes) {
    // Texts for a standard output that is closed, or one of the run's own files, are dropped.
    if (refusal_ || files::StandardOutputWithheld() || files::StandardStreamClosed(files::StandardStream::kOutput)) {
      return true;
    }
    const std::size_t size = bytes.size();
    int refused = 0;
    const files::Written written = writer_.Write(bytes, refused);
    written_ += size - bytes.size();
    // A write that takes nothing of a full device is told as one.
    if (written == files::Written::kRefused) refusal_ = OutputRefusal{refused != 0 ? refused : ENOSPC, written_};
    return written != files::Written::kCut;
  }

  files::Descriptor own_output_{OpenOwnOutputDescriptor()};
  const files::PosixWriter writer_{own_output_.get() >= 0 ? own_output_.get() : STDOUT_FILENO};
  std::uint64_t written_ = 0;
  std::optional<OutputRefusal> refusal_;
};

}  // namespace

std::unique_ptr<ByteSink> host::MakeStandardOutputSink() { return std::make_unique<StandardOutputSink>(); }

}  // namespace quentix::console
