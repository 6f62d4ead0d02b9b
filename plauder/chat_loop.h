// The chat loop: read a line, classify it, answer from one reply group.
#pragma once

#include <string>

namespace plauder {

struct Plauder;

[[noreturn]] void chat_loop(Plauder& p);
[[noreturn]] void time_out_farewell(Plauder& p);
void quit_dialog(Plauder& p);
void stay_reply(Plauder& p);

}  // namespace plauder
