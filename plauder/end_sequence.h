// The closing screen: the monitor picture, the jingle and the drifting dots.
#pragma once

namespace plauder {

struct Plauder;

[[noreturn]] void end_sequence(Plauder& p);

}  // namespace plauder
