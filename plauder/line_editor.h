// The name field, the pauses that pace the chat's effects, and the emptying
// of the keyboard buffer.
#pragma once

#include <string>

namespace plauder {

struct Plauder;

std::string input_field(Plauder& p, int column, int row, int max_length, int foreground,
                        int background);
void pause_seconds(Plauder& p, int seconds);
void flush_keys(Plauder& p);

}  // namespace plauder
