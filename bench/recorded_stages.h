// Frame sequences of the real programs, recorded on the virtual face of the
// console: every frame the console presents, with its blink phase, and the
// phase changes of a blinking screen while the program waits.
#pragma once

#include <string>
#include <vector>

#include "screen.h"

namespace bench {

struct Frame {
  platform::Screen screen;
  bool blink_shown = true;
};

// One stage of the road: its first frame is what the terminal shows already
// (not counted), the others are drawn.
struct Stage {
  std::string name;
  std::vector<Frame> frames;
};

// The stages of one run of the whole road: boot, prompt, star field with box
// and with free sky, refusal, title, chat, ad break, closing screen.
std::vector<Stage> recorded_stages();

}  // namespace bench
