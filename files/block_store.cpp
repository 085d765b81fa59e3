#include "files/block_store.h"

namespace quentix::files {
namespace {

class DirectStore final : public BlockStore {
 public:
  DirectStore(HostFile& file, bool regular) : file_(file), regular_(regular), pending_truncation_(regular) {}

  std::optional<FailureKind> Store(const char* bytes, std::size_t size, const RecordEnds& ends) override {
    if (pending_truncation_) {
      if (std::optional<FailureKind> failure = file_.Truncate(0)) return failure;
      pending_truncation_ = false;
    }
    if (size == 0) return std::nullopt;
    const WriteResult result = file_.Write(bytes, size);
    // Keep track of where the last whole record that reached the file ends, to cut back to it
    // after a failure.
    for (std::size_t i = result.stored + 1; i-- > 0;) {
      if (ends[i]) {
        whole_records_ = stored_ + i;
        break;
      }
    }
    stored_ += result.stored;
    if (result.failure && regular_) {
      // Only whole records stay in the file; the failure being answered is the one to report.
      static_cast<void>(file_.Truncate(whole_records_));
    }
    return result.failure;
  }

  std::optional<FailureKind> Finish() override { return regular_ ? file_.Sync() : std::nullopt; }

 private:
  HostFile& file_;
  bool regular_;
  // The old contents are still to be cut away.
  bool pending_truncation_;
  // Bytes that reached the file since the cut, and the length up to the end of the last whole
  // record among them.
  std::uint64_t stored_ = 0;
  std::uint64_t whole_records_ = 0;
};

}  // namespace

std::unique_ptr<BlockStore> MakeDirectStore(HostFile& file, bool regular) {
  return std::make_unique<DirectStore>(file, regular);
}

}  // namespace quentix::files
