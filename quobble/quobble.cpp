#include "quobble.h"

#include "boot.h"
#include "colours.h"
#include "prompt.h"
#include "window.h"

namespace quobble {

void main_sequence(Quobble& q) {
  platform::Console& console = q.con;
  console.set_text_mode();
  console.seed_random(console.seconds_since_midnight());
  // Rows 1-24 turn blue around the black window; row 25 keeps what was there.
  console.set_colour(platform::keep, platform::colour::blue);
  console.clear_screen();
  draw_window(q.con, "Quobble-DOS", platform::colour::black);
  show_logo(q.con);
  show_bios_screen(q);
  run_prompt(q);
  // The window is rows 1-25 now: the whole screen turns black.
  console.clear_screen();
  console.end_program();
}

void run(platform::Console& console) {
  Quobble q(console);
  main_sequence(q);
}

}  // namespace quobble
