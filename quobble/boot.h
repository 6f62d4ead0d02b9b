// The fake PC start-up: the logo with its shine and the SIMULATION marquee,
// then the BIOS screen with the RAM count, the configuration table and the
// driver messages.
#pragma once

#include "console.h"

namespace quobble {

struct Quobble;

// The QUOBBLE-DOS logo fading in, the shine sweep, the marquee in and out
// with rising tones (Enter cuts the blinking SIMULATION short) and the fade
// out.
void show_logo(platform::Console& con);

// The BIOS screen with its RAM count (Esc cuts it short), the wipe, the
// configuration table and the driver messages. Leaves area_row at 23, below
// the last 20 lines, and the colour at 7 on 0.
void show_bios_screen(Quobble& q);

}  // namespace quobble
