// The name field, the pauses that pace the chat's effects, and the emptying
// of the keyboard buffer.
#pragma once

#include <string>

#include "console.h"

namespace plauder {

// The name field: at most max_length characters of blanks, digits, letters,
// umlauts and "_", ended by Enter (an empty field takes no Enter).
std::string input_field(platform::Console& con, int column, int row, int max_length,
                        int foreground, int background);
// Returns after the clock has advanced by more than `seconds` whole seconds;
// pause_seconds(con, 0) waits for the next clock tick.
void pause_seconds(platform::Console& con, int seconds);

}  // namespace plauder
