#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "files/processor_pause.h"

namespace quentix::files {

// A fixed ring of slots handed from one producing thread to one consuming thread, in order.
//
// Each side shows its progress to the other a batch of slots at a time (and always before it
// waits, and at the last slot), so the counters' cache lines do not travel between processors
// for every slot. A side that finds the ring full (producer) or empty (consumer) spins
// briefly, then sleeps until a quarter of the ring is ready for it or the other side has ended,
// so neither pays for a wake-up per slot.
template <typename Slot, std::size_t kSlots, std::size_t kBatch = 8>
class BlockRing {
  static constexpr std::size_t kWakeBatch = kSlots / 4;
  static_assert(kBatch >= 1 && kBatch <= kWakeBatch);

 public:
  // Producer: the slot to fill next, after waiting for room; nullptr once the consumer has left.
  Slot* WaitForRoom() {
    const auto room = [&] { return kSlots - (filled_ - consumer_.released.load()); };
    const auto left = [&] { return consumer_.left.load(); };
    if (!left() && room() == 0) {
      ShowFilled();
      Await(producer_.asleep, producer_.wake, [&] { return left() || room() >= 1; },
            [&] { return left() || room() >= kWakeBatch; });
    }
    if (left()) return nullptr;
    return &slots_[filled_ % kSlots];
  }
  // Producer: hands the slot from WaitForRoom to the consumer. `last` says no more come.
  void Publish(bool last = false) {
    ++filled_;
    if (last) producer_.last.store(true);
    if (last || filled_ - filled_shown_ >= kBatch) ShowFilled();
  }

  // Consumer: the next published slot, after waiting for one.
  Slot& WaitForSlot() {
    const auto backlog = [&] { return producer_.published.load() - taken_; };
    if (backlog() == 0) {
      ShowTaken();
      Await(consumer_.asleep, consumer_.wake, [&] { return backlog() >= 1; },
            [&] { return backlog() >= kWakeBatch || (producer_.last.load() && backlog() >= 1); });
    }
    return slots_[taken_ % kSlots];
  }
  // Consumer: gives the slot from WaitForSlot back for filling.
  void Release() {
    ++taken_;
    if (taken_ - taken_shown_ >= kBatch) ShowTaken();
  }
  // Consumer: takes no more slots; a producer waiting for room, or asking later, gets nullptr.
  // What the consumer wrote before leaving is seen by the producer that gets nullptr.
  void Leave() {
    consumer_.left.store(true);
    if (producer_.asleep.load()) Wake(producer_.wake);
  }

 private:
  static constexpr int kSpins = 400;

  void ShowFilled() {
    filled_shown_ = filled_;
    producer_.published.store(filled_);
    if (consumer_.asleep.load() &&
        (producer_.last.load() || filled_ - consumer_.released.load() >= kWakeBatch)) {
      Wake(consumer_.wake);
    }
  }
  void ShowTaken() {
    taken_shown_ = taken_;
    consumer_.released.store(taken_);
    if (producer_.asleep.load() && kSlots - (producer_.published.load() - taken_) >= kWakeBatch) {
      Wake(producer_.wake);
    }
  }

  // Returns once `ready` holds: spinning on `ready` first, then asleep until `ready_asleep`
  // holds, which is what the other side wakes a sleeper for. The flag is raised before the
  // last look and looked at by the other side after its change (all sequentially consistent),
  // so a change is never missed by both.
  template <typename Ready, typename ReadyAsleep>
  void Await(std::atomic<bool>& asleep, std::condition_variable& wake, Ready ready, ReadyAsleep ready_asleep) {
    for (int spin = 0; spin < kSpins; ++spin) {
      if (ready()) return;
      PauseProcessor();
    }
    std::unique_lock<std::mutex> lock(mutex_);
    asleep.store(true);
    if (!ready()) wake.wait(lock, ready_asleep);
    asleep.store(false);
  }

  void Wake(std::condition_variable& wake) {
    // Taking the lock puts the wake after a sleeper's last look or into its wait, never between.
    { const std::lock_guard<std::mutex> lock(mutex_); }
    wake.notify_one();
  }

  // What one side writes and the other reads, a cache line for each side.
  struct alignas(64) ProducerSide {
    std::atomic<std::uint64_t> published{0};
    std::atomic<bool> last{false};
    std::atomic<bool> asleep{false};
    std::condition_variable wake;
  };
  struct alignas(64) ConsumerSide {
    std::atomic<std::uint64_t> released{0};
    std::atomic<bool> left{false};
    std::atomic<bool> asleep{false};
    std::condition_variable wake;
  };

  std::array<Slot, kSlots> slots_{};
  ProducerSide producer_;
  ConsumerSide consumer_;
  // Each side's own counts: slots published (shown or not) and slots released.
  alignas(64) std::uint64_t filled_ = 0;
  std::uint64_t filled_shown_ = 0;
  alignas(64) std::uint64_t taken_ = 0;
  std::uint64_t taken_shown_ = 0;
  std::mutex mutex_;
};

}  // namespace quentix::files
