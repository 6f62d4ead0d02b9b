// The advertisement break that interrupts the chat once a minute, and the
// eight advertisement screens.
#pragma once

namespace plauder {

struct Plauder;

struct AdState {
  int last_ad = 0;      // the advertisement screens shown last (1-8) ...
  int previous_ad = 0;  // ... and the one before; 0 before the first break
};

// The periodic handler armed at the end of the greeting: takes over rows 2-22
// for the break, then gives the chat back its screen, cursor, text window and
// colour as they were. The timer is off while it runs and counts a full minute
// from its end.
void ad_break(Plauder& p);
// Draws advertisement screen n (1-8) into the blue area of the break and
// starts its music.
void show_advertisement(Plauder& p, int n);

}  // namespace plauder
