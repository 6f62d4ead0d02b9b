// The name field of the opening.
#pragma once

#include <string>

#include "console.h"

namespace plauder {

// The name field: at most max_length characters of blanks, digits, letters,
// umlauts and "_", ended by Enter (an empty field takes no Enter).
std::string input_field(platform::Console& con, int row, int column, int max_length,
                        int foreground, int background);

}  // namespace plauder
