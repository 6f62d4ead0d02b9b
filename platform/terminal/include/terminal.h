// The real face of the console: a terminal emulator of today shown as an
// 80x25 colour text screen, the system clock, the sound device, and exec of
// the next program of the chain.
#pragma once

#include <functional>

#include "console.h"

namespace platform {

// Runs `program` on the real terminal and returns the process exit status.
// Checks that standard input and output are a terminal that can show the
// screen: not TERM=dumb or unset, and, asked directly, one that shows UTF-8
// (else a one-line message on stderr and status 2, the terminal left as it
// was). Puts the terminal into raw mode, takes over what a previous program
// of the chain left, holds the program while the window is smaller than
// 80x25, and restores the terminal on every way out, the last picture left in
// place. A program ends by start_program or end_program; a fault
// (such as a faulty Music string) stops it with a message on a restored
// terminal.
int run_in_terminal(const std::function<void(Console&)>& program);

}  // namespace platform
