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

  constexpr int foreground() const { return attr & 0x0F; }
  constexpr int background() const { return (attr >> 4) & 0x07; }
  constexpr bool blinks() const { return (attr & 0x80) != 0; }
  friend bool operator==(const Cell&, const Cell&) = default;
};

// The attribute byte of colour `foreground` on `background`: a foreground of
// 16-31 is colour (foreground - 16), blinking.
constexpr std::uint8_t attribute_of(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground & 0x0F) | (background & 0x07) << 4 |
                                   (foreground >= 16 ? 0x80 : 0));
}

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
