// The gag program: one of 25 gag dialog boxes over a drifting star field,
// then the chat, or a refusal with the farewell jingle.
//
// All state of one run lives in an Auftakt. The star field and the box
// drawing are in star_field.h, the jingles in jingles.h, the gags in gags.h.
#pragma once

#include <array>
#include <cstdint>

#include "console.h"

namespace auftakt {

// A star of the field: columns 1-80 are on the screen, 81 and 82 wait beyond
// the right edge; the row (1-24) is fixed for the whole run.
struct Star {
  std::int16_t column = 0;
  std::int16_t row = 0;
};

inline constexpr int kStarCount = 100;

struct Auftakt {
  explicit Auftakt(platform::Console& console) : con(console) {}

  platform::Console& con;
  std::array<Star, kStarCount> stars{};  // star i is stars[i - 1]
  // The outcome of the gag: end instead of going on to the chat, and the gag
  // has paced its own ending (no closing pause).
  bool refused = false;
  bool waited = false;
  // The year gag's once-a-second counter and its end.
  int tick_count = 0;
  bool year_done = false;
};

// The whole program: start-up, the gag run and the hand-over to the chat (or
// the end after a refusal). Does not return.
[[noreturn]] void run(platform::Console& console);

// Creates the 100 stars (column, then row, for each star in order).
void create_stars(Auftakt& a);

// What comes before every gag: the sky blanked, the opening jingle, the
// empty box and the colour of its text, black on light grey.
void open_box(Auftakt& a);

// Opens the box, draws the gag number and runs that gag; after a refusal it plays the farewell and
// ends the program. Returns only when the program goes on to the chat.
void run_gag(Auftakt& a);

}  // namespace auftakt
