#include <initializer_list>

#include "opening.h"
#include "plauder.h"

namespace plauder {
namespace {

constexpr int kFirstAttribute = 1, kLastAttribute = 15;

// Remaps attributes 1-15 to `colour`, one per clock tick; attribute 0 keeps
// its colour.
void sweep(platform::Console& con, int colour) {
  for (int a = kFirstAttribute; a <= kLastAttribute; ++a) {
    con.set_palette(a, colour);
    platform::pause_seconds(con, 0);
  }
}

}  // namespace

void fade_with_melody(platform::Console& con) {
  // Out through grey and dark grey to black.
  for (int colour : {7, 15, 7, 8, 0}) sweep(con, colour);
  // No MB or MF: the melody plays in the mode the title screen's music left.
  con.play_music("MSO0L10cdefL5ggL10aaaaL3gL10aaaaL3gL10ffffL5eeL10ddddL6cL40gL64>cc>cc");
  platform::pause_seconds(con, 2);
  for (int colour : {8, 7, 15}) sweep(con, colour);
  for (int a = kFirstAttribute; a <= kLastAttribute; ++a) {
    con.set_palette(a, a);
    platform::pause_seconds(con, 0);
  }
  con.reset_palette();
}

}  // namespace plauder
