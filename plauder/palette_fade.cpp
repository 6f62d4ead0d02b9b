#include <initializer_list>

#include "opening.h"
#include "plauder.h"

namespace plauder {
namespace {

constexpr int kFirstAttribute = 1, kLastAttribute = 15;

// Remaps attributes 1-15 to `colour`, one per clock tick; attribute 0 keeps
// its colour.
void sweep(Plauder& p, int colour) {
  for (int a = kFirstAttribute; a <= kLastAttribute; ++a) {
    p.con.set_palette(a, colour);
    pause_seconds(p, 0);
  }
}

}  // namespace

void fade_with_melody(Plauder& p) {
  // Out through grey and dark grey to black.
  for (int colour : {7, 15, 7, 8, 0}) sweep(p, colour);
  // No MB or MF: the melody plays in the mode the title screen's music left.
  p.con.play_music("MSO0L10cdefL5ggL10aaaaL3gL10aaaaL3gL10ffffL5eeL10ddddL6cL40gL64>cc>cc");
  pause_seconds(p, 2);
  for (int colour : {8, 7, 15}) sweep(p, colour);
  for (int a = kFirstAttribute; a <= kLastAttribute; ++a) {
    p.con.set_palette(a, a);
    pause_seconds(p, 0);
  }
  p.con.reset_palette();
}

}  // namespace plauder
