// What the terminal on the standard streams can do, as far as its
// environment tells: the colour depth, and whether it can show the screen at
// all.
#pragma once

#include <functional>
#include <string_view>

#include "terminal_renderer.h"

namespace platform {

// Looks up one environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(std::string_view name)>;

// The colour depth to draw with: 24-bit wherever the terminal supports it, as
// COLORTERM, TERM or the variables the common terminals set say; otherwise
// 256 or 16 colours as TERM says.
ColourMode detect_colour_mode(const EnvironmentLookup& env);

// Whether TERM names a terminal that cannot position the cursor or show
// colours (dumb, unknown, or none at all).
bool terminal_type_unusable(const char* term);

}  // namespace platform
