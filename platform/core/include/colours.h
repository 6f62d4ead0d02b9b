// The colour numbers of the text screen by name. A foreground of 16-31 is the
// colour (value - 16), blinking: blinking(colour::white) is 31.
#pragma once

namespace platform {

namespace colour {
inline constexpr int black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5, brown = 6,
                     light_grey = 7, dark_grey = 8, light_blue = 9, light_green = 10,
                     light_cyan = 11, light_red = 12, light_magenta = 13, yellow = 14,
                     white = 15;
}  // namespace colour

// The blinking form of a foreground colour 0-15.
constexpr int blinking(int foreground) { return foreground + 16; }

}  // namespace platform
