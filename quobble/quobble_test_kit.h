// Test kit of quobble, on the platform's rig: the names its tests share and
// the output area read back line by line.
#pragma once

#include <string>
#include <vector>

#include "colours.h"
#include "console_test_kit.h"
#include "quobble.h"

namespace quobble::testing {

namespace colour = platform::colour;
using platform::VirtualExit;
using namespace platform::testing;

inline constexpr double kTick = 1 / platform::kTicksPerSecond;

// `count` rows of the output area from row `from` on, without trailing
// blanks.
inline std::vector<std::string> area_lines(Rig<Quobble>& rig, int count, int from = kAreaTop) {
  std::vector<std::string> out;
  for (int row = from; row < from + count; ++row) {
    std::string text = rig.cells(row, kAreaColumn, kAreaWidth);
    text.erase(text.find_last_not_of(' ') + 1);
    out.push_back(text);
  }
  return out;
}

}  // namespace quobble::testing
