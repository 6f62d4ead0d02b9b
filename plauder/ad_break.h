// The advertisement break that interrupts the chat once a minute, and the
// eight advertisement screens.
#pragma once

namespace plauder {

struct Plauder;

struct AdState {
  int last_ad = 0;
  int previous_ad = 0;
};

// The periodic handler armed at the end of the greeting.
void ad_break(Plauder& p);
void show_advertisement(Plauder& p, int n);

}  // namespace plauder
