// The fake prompt "C:\>": reads command lines into the output area and
// answers the commands with canned texts and gags, until EXIT (QUOBBLE starts
// the gag program instead).
#pragma once

#include <string_view>

namespace quobble {

struct Quobble;

// The characters a command line may hold: digits, the 26 letters in both
// cases, '.', ':', '\' and the blank.
inline constexpr std::string_view kCommandCharacters =
    "1234567890qwertzuiopasdfghjklyxcvbnm.:QWERTZUIOPASDFGHJKLYXCVBNM\\ ";

// Runs the prompt from `area_row` on; returns only for EXIT.
void run_prompt(Quobble& q);

// The harmless "FORMAT C:" gag: a warning, a J/N question and, for J, a long
// wipe noise and fake error messages. Nothing on any disk is touched.
void format_gag(Quobble& q);

}  // namespace quobble
