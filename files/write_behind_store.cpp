/*
 * Puts a helper thread between the caller and a wrapped block store. Store copies each block into
 * a ring, the helper hands the blocks on in order, and a failure it meets comes back through an
 * atomic code. The wrapped store has one user at a time: the helper while it runs, the caller once
 * it is joined or if it never started.
 */
#include "files/write_behind_store.h"

#include <cstring>
#include <utility>

#include "files/helper_thread.h"

namespace quentix::files {

WriteBehindStore::WriteBehindStore(std::unique_ptr<BlockStore> store)
    : store_(std::move(store)), ring_(std::make_unique<Ring>()) {
  // Started in the body because failure_ is declared after writer_ and must exist before the
  // helper can set it.
  writer_ = StartHelperThread([this] { StoreBlocks(); });
}

WriteBehindStore::~WriteBehindStore() { StopWriter(); }

void WriteBehindStore::StoreBlocks() {
  for (;;) {
    Block& block = ring_->WaitForSlot();
    if (block.last) return;
    if (const std::optional<FailureKind> failure = store_->Store(block.bytes.data(), block.size, block.ends)) {
      failure_.store(static_cast<std::uint8_t>(*failure), std::memory_order_relaxed);
      ring_->Leave();  // publishes the failure: the channel's next Store finds the ring gone
      return;
    }
    ring_->Release();
  }
}

std::optional<FailureKind> WriteBehindStore::HelperFailure() const {
  // Zero means no failure, so a kind with code 0 would go unreported.
  const std::uint8_t code = failure_.load(std::memory_order_relaxed);
  if (code == 0) return std::nullopt;
  return static_cast<FailureKind>(code);
}

std::optional<FailureKind> WriteBehindStore::Store(const char* bytes, std::size_t size, const RecordEnds& ends) {
  if (!writer_.joinable()) {
    // No helper to be had, or it has ended at a failure.
    if (std::optional<FailureKind> failure = HelperFailure()) return failure;
    return store_->Store(bytes, size, ends);
  }
  Block* block = ring_->WaitForRoom();
  if (block == nullptr) return HelperFailure();
  block->size = size;
  block->ends = ends;
  std::memcpy(block->bytes.data(), bytes, size);
  ring_->Publish();
  return std::nullopt;
}

void WriteBehindStore::StopWriter() {
  // Makes a second call harmless, as when the destructor follows Finish.
  if (!writer_.joinable()) return;
  if (Block* block = ring_->WaitForRoom()) {
    block->last = true;
    ring_->Publish(/*last=*/true);
  }
  // Needed even when the ring is gone: a thread that has returned stays joinable until joined.
  writer_.join();
}

std::optional<FailureKind> WriteBehindStore::Finish() {
  StopWriter();
  if (std::optional<FailureKind> failure = HelperFailure()) return failure;
  return store_->Finish();
}

}  // namespace quentix::files
