#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "files/block_ring.h"
#include "files/block_store.h"

namespace quentix::files {

// Stores blocks on a helper thread, through another store, in the order they come: a block
// taken is copied and the channel goes on at once. A failure the helper meets is answered by
// the next Store or by Finish, up to a ring's length (256 blocks) later than the direct store
// would have answered it; the file holds the same whole records either way, and nothing after
// the failed block.
// Destroying it stores what it has taken, as Finish does, without syncing.
class WriteBehindStore final : public BlockStore {
 public:
  explicit WriteBehindStore(std::unique_ptr<BlockStore> store);
  ~WriteBehindStore() override;
  WriteBehindStore(const WriteBehindStore&) = delete;
  WriteBehindStore& operator=(const WriteBehindStore&) = delete;

  std::optional<FailureKind> Store(const char* bytes, std::size_t size, const RecordEnds& ends) override;
  std::optional<FailureKind> Finish() override;

 private:
  struct Block {
    bool last = false;  // no more blocks follow: the helper ends
    std::size_t size = 0;
    RecordEnds ends;
    std::array<char, kBlockSize> bytes;
  };
  static constexpr std::size_t kBlocksBehind = 256;
  using Ring = BlockRing<Block, kBlocksBehind>;

  void StoreBlocks();  // the helper thread's work
  // Sends the helper its last block and waits for it to end.
  void StopWriter();
  std::optional<FailureKind> HelperFailure() const;

  std::unique_ptr<BlockStore> store_;
  std::unique_ptr<Ring> ring_;
  std::thread writer_;
  // Set by the helper, before it leaves the ring, to the code of the failure it met.
  std::atomic<std::uint8_t> failure_{0};
};

}  // namespace quentix::files
