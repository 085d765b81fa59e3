#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "files/buffer_sizes.h"

namespace quentix::files {

// The points of an output buffer (0 to kDiskWriteOutSize bytes in) at which a record ends.
class RecordEnds {
 public:
  void Mark(std::size_t point) {
    words_[point / kWordBits] |= std::uint64_t{1} << (point % kWordBits);
    used_words_ = std::max(used_words_, point / kWordBits + 1);
  }

  // The last point marked at or before `point`, if any.
  std::optional<std::size_t> LastAtOrBefore(std::size_t point) const {
    if (used_words_ == 0) return std::nullopt;
    std::size_t word = std::min(point / kWordBits, used_words_ - 1);
    std::uint64_t bits = words_[word];
    if (word == point / kWordBits) bits &= ~std::uint64_t{0} >> (kWordBits - 1 - point % kWordBits);
    for (;;) {
      if (bits != 0) return word * kWordBits + kWordBits - 1 - static_cast<std::size_t>(std::countl_zero(bits));
      if (word == 0) return std::nullopt;
      bits = words_[--word];
    }
  }

  void Clear() {
    std::fill_n(words_.begin(), used_words_, 0);
    used_words_ = 0;
  }

 private:
  static constexpr std::size_t kWordBits = 64;
  std::array<std::uint64_t, kDiskWriteOutSize / kWordBits + 1> words_{};
  // Only the words before this one hold marks.
  std::size_t used_words_ = 0;
};

}  // namespace quentix::files
