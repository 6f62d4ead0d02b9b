#include "display.h"

#include <algorithm>

namespace platform {

std::uint32_t display_rgb(int colour) {
  std::uint32_t rgb = 0;
  // Blue, green, red: the bit at 2/3 intensity, then the one at 1/3.
  for (int c = 0; c < 3; ++c) {
    std::uint32_t level = ((colour >> c) & 1) * 0xAA + ((colour >> (c + 3)) & 1) * 0x55;
    rgb |= level << (8 * c);
  }
  return rgb;
}

bool has_blinking_cells(const Screen& screen) {
  return std::any_of(screen.cells.begin(), screen.cells.end(),
                     [](const Cell& cell) { return cell.blinks(); });
}

}  // namespace platform
