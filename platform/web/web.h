// The web face for its composition root: the programs in the page's canvas,
// one after another in this one module.
#pragma once

#include <span>

#include "in_process_chain.h"

namespace platform {

// Runs `programs` in the page from the first, each start_program switching
// to the next program on the same face; after the end the last picture stays
// and the page offers to start the system again. Never returns.
[[noreturn]] void run_in_page(std::span<const ProgramEntry> programs);

}  // namespace platform
