// The one-line input field of the fake DOS prompt.
#pragma once

#include <string>
#include <string_view>

#include "console.h"

namespace quobble {

// Edits one line of at most `max_length` characters at (row, column) in `fg`
// on `bg`, taking only the characters of `allowed`, and returns it when Enter
// is pressed (blanks at both ends kept). Backspace, Del, Left, Right, Home and
// End edit, Esc empties the field; keys waiting before it are thrown away.
std::string command_field(platform::Console& con, int row, int column, int max_length, int fg,
                          int bg, std::string_view allowed);

}  // namespace quobble
