// The keyboard of the fake DOS: the timed wait that a chosen key can cut
// short, and the one-line input field of the prompt.
#pragma once

#include <string>
#include <string_view>

namespace quobble {

struct Quobble;

// Waits until `seconds` have passed or the ordinary key with code `key_code`
// is pressed. seconds <= 0: no time limit; key_code 0: no key ends the wait.
// Every key read meanwhile is consumed; extended keys never end the wait.
void wait_or_key(Quobble& q, double seconds, int key_code);

// Edits one line of at most `max_length` characters at (row, column) in `fg`
// on `bg`, taking only the characters of `allowed`, and returns it when Enter
// is pressed (blanks at both ends kept). Backspace, Del, Left, Right, Home and
// End edit, Esc empties the field; keys waiting before it are thrown away.
std::string command_field(Quobble& q, int row, int column, int max_length, int fg, int bg,
                          std::string_view allowed);

}  // namespace quobble
