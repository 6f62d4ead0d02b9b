// The program's main sequence: start-up, the gag run in its common frame,
// and the two endings (on to the chat, or the farewell after a refusal).
#include <string>

#include "auftakt.h"
#include "colours.h"
#include "gags.h"
#include "jingles.h"
#include "star_field.h"

namespace auftakt {

namespace {

using namespace platform::colour;

constexpr int kFirstClearedRow = 15, kLastClearedRow = 23;

// After a refusal: the farewell over three more seconds of stars, then rows
// 15-23 cleared under the box, the cursor at their top, and the end.
[[noreturn]] void say_farewell(Auftakt& a) {
  platform::Console& con = a.con;
  con.play_music(jingles::kFarewell);
  star_wait(a, 3, false);
  erase_stars(a);
  con.set_colour(light_grey, black);
  const std::string blank_row(platform::kColumns, ' ');
  for (int row = kFirstClearedRow; row <= kLastClearedRow; ++row) {
    con.locate(row, 1);
    con.print_text(blank_row);
  }
  con.locate(kFirstClearedRow, 1);
  con.end_program();
}

}  // namespace

void create_stars(Auftakt& a) {
  for (Star& star : a.stars) {
    star.column = static_cast<std::int16_t>(platform::random_int(a.con, platform::kColumns, 1));
    star.row = static_cast<std::int16_t>(platform::random_int(a.con, 24, 1));
  }
}

void open_box(Auftakt& a) {
  platform::Console& con = a.con;
  fill_sky(con);
  con.beep();
  con.play_music(jingles::kOpening);
  draw_box_frame(con);
  con.set_colour(black, light_grey);
}

void run_gag(Auftakt& a) {
  open_box(a);
  const int gag = platform::random_int(a.con, static_cast<int>(kGags.size()), 1);
  kGags[static_cast<std::size_t>(gag - 1)](a);

  if (a.refused) say_farewell(a);
  if (!a.waited) star_wait(a, 3, false);
}

void run(platform::Console& console) {
  Auftakt a(console);
  console.set_text_mode();
  console.clear_screen();
  console.seed_random(console.seconds_since_midnight());
  create_stars(a);
  run_gag(a);
  // One more frame, which takes at most one waiting key; the rest stay for
  // the chat.
  star_wait(a, 0, true);
  erase_stars(a);
  console.start_program("plauder");
}

}  // namespace auftakt
