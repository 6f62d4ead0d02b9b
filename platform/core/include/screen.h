// The text screen's model, shared by the console, its faces and the tests:
// 25 rows of 80 cells, each a code page 437 character and an attribute, and
// the palette that colours them.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

struct Cell {
  std::uint8_t ch = 32;   // code page 437
  std::uint8_t attr = 7;  // bits 0-3 foreground, 4-6 background, 7 blink
  friend bool operator==(const Cell&, const Cell&) = default;
};

using Palette = std::array<std::uint8_t, 16>;  // attribute colour -> 0..63
inline constexpr Palette kDefaultPalette{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// What is on the screen: the cells and the palette that colours them.
struct Screen {
  std::array<Cell, kRows * kColumns> cells{};
  Palette palette = kDefaultPalette;

  // 1-based row and column.
  Cell& at(int row, int column) { return cells[(row - 1) * kColumns + (column - 1)]; }
  const Cell& at(int row, int column) const { return cells[(row - 1) * kColumns + (column - 1)]; }
  friend bool operator==(const Screen&, const Screen&) = default;
};

}  // namespace platform
