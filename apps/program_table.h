// The programs of the system, in the order of the chain: the first is the
// one a run starts with. A face that runs them in one process takes this
// table; the terminal runs each as an executable of its own.
#pragma once

#include "auftakt.h"
#include "in_process_chain.h"
#include "plauder.h"
#include "quobble.h"

namespace apps {

inline constexpr platform::ProgramEntry kPrograms[] = {
    {"quobble", quobble::run},
    {"auftakt", auftakt::run},
    {"plauder", plauder::run},
};

}  // namespace apps
