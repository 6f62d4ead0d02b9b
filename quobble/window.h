// The framed window with its title in the top edge, and the output area
// inside it that scrolls by itself without disturbing the frame.
#pragma once

#include <string_view>

#include "console.h"

namespace quobble {

struct Quobble;

// Draws the frame (rows 2-24, columns 6-75) in light cyan on `background`,
// with `title` (0-66 characters) in white centred in the top edge, and blanks
// the inside. Leaves the colour at 11 on `background` and the text window at
// rows 1-25.
void draw_window(platform::Console& con, std::string_view title, int background);

// Writes `text` on the area's next row in the current colour and moves on;
// once the bottom row is written the area scrolls up one row.
void area_print(Quobble& q, std::string_view text);

// Blanks the whole area; the next area_print writes its top row.
void area_clear(Quobble& q);

}  // namespace quobble
