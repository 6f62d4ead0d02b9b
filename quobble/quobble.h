// The fake DOS program: a fake PC start-up inside a framed window, then the
// fake prompt "C:\>" with its commands and gags.
//
// All state of one run lives in a Quobble: the output area of the window
// (window.h) is the only state that outlives a step of the program.
#pragma once

#include <array>
#include <string>

#include "console.h"

namespace quobble {

// The output area inside the frame: rows 3-23, columns 7-74.
inline constexpr int kAreaTop = 3;
inline constexpr int kAreaBottom = 23;
inline constexpr int kAreaColumn = 7;
inline constexpr int kAreaWidth = 68;
inline constexpr int kAreaRows = kAreaBottom - kAreaTop + 1;

struct Quobble {
  explicit Quobble(platform::Console& console) : con(console) {
    area_lines.fill(std::string(kAreaWidth, ' '));
  }

  platform::Console& con;
  // The row area_print writes next (3-23); 0 until the boot sets it.
  int area_row = 0;
  // What area_print last wrote on each row 3-23, as 68 code page 437 codes
  // (padded with blanks or cut); used to redraw the area when it scrolls.
  std::array<std::string, kAreaRows> area_lines{};
};

// The main sequence: the window, the boot, the prompt, and after EXIT a black
// screen and the end. Does not return.
[[noreturn]] void main_sequence(Quobble& q);

// The whole program: main_sequence on a fresh Quobble.
[[noreturn]] void run(platform::Console& console);

}  // namespace quobble
