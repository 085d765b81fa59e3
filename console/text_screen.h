#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace quentix::console {

// One byte per cell: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
using Attribute = std::uint8_t;

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr std::size_t kCellCount = static_cast<std::size_t>(kRows) * kCols;

// One cell of the text screen: a code page 437 character and its attribute.
struct Cell {
  std::uint8_t ch = 32;
  Attribute attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The 80x25 grid shared by the console and the direct video routines; whoever writes last wins.
// Rows and columns count from 1 (row, col); cell indexes count from 0 in row order.
class TextScreen {
 public:
  Cell& At(int row, int col) { return cells_[Index(row, col)]; }
  const Cell& At(int row, int col) const { return cells_[Index(row, col)]; }

  // The cell at a 0-based index in row order, as video memory addresses it.
  Cell& AtIndex(std::size_t index) { return cells_[index]; }
  const Cell& AtIndex(std::size_t index) const { return cells_[index]; }

  const std::array<Cell, kCellCount>& cells() const { return cells_; }

  friend bool operator==(const TextScreen&, const TextScreen&) = default;

 private:
  static std::size_t Index(int row, int col) {
    return static_cast<std::size_t>((row - 1) * kCols + (col - 1));
  }

  std::array<Cell, kCellCount> cells_{};
};

}  // namespace quentix::console
