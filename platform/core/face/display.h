// How a face shows the text screen's colours and blinking: the display
// colours of the palette as RGB and the blink rate, the same on every face.
#pragma once

#include <cstdint>

#include "screen.h"

namespace platform {

// 0xRRGGBB of display colour 0..63: bits 0, 1, 2 blue, green, red at 2/3,
// bits 3, 4, 5 at 1/3 intensity.
std::uint32_t display_rgb(int colour);

// Length of one blink phase: a VGA text screen blinks every 16 frames at 70 Hz.
inline constexpr std::int64_t kBlinkPhaseUs = 228'571;
// Whether blinking cells show their character at `now_us`.
inline bool blink_visible(std::int64_t now_us) { return (now_us / kBlinkPhaseUs) % 2 == 0; }
// When the blink phase after the one at `us` begins.
inline std::int64_t next_blink_phase_us(std::int64_t us) {
  return (us / kBlinkPhaseUs + 1) * kBlinkPhaseUs;
}

bool has_blinking_cells(const Screen& screen);

}  // namespace platform
