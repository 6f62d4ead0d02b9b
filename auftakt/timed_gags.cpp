// The gags that play out over time: the countdown, the patience test, the
// year with its five tunes, and the two progress bars.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "colours.h"
#include "drawing.h"
#include "gags.h"
#include "jingles.h"
#include "star_field.h"

namespace auftakt {

namespace {

namespace colour = platform::colour;
using platform::keep;

// Background black, so that the clear turns the whole screen into sky.
void clear_to_sky(platform::Console& con) {
  con.set_colour(keep, colour::black);
  con.clear_screen();
}

// --- Countdown ----------------------------------------------------------------

constexpr int kCountRow = 11;
constexpr int kCountColumn = 40;  // the blank before the "9"

// --- Patience test ------------------------------------------------------------

constexpr int kPatienceScreenSeconds = 10;

constexpr std::array<BoxText, 15> kPatienceScreens{{
    {kBlankBoxRow, "            - Ohne Worte -             ", kBlankBoxRow},
    {"    Wollen Sie Ihren Rechner nicht     ", "       langsam mal neustarten?!        ",
     kBlankBoxRow},
    {kBlankBoxRow, "      Man, haben Sie eine Geduld!      ", kBlankBoxRow},
    {kBlankBoxRow, "   Läuft gerade nichts im Fernsehen?   ", kBlankBoxRow},
    {kBlankBoxRow, "  Sie sind wohl ein ganz Hartnäckiger! ", kBlankBoxRow},
    {"  Mal sehen, wie lange Ihre Geduld     ", "      noch strapaziert werden kann...  ",
     kBlankBoxRow},
    {"  Halten Sie es eigentlich für normal, ", "      auf einen Programmstart über     ",
     "        1 Minute lang zu warten?       "},
    {kBlankBoxRow, "           Ist das spannend!           ", kBlankBoxRow},
    {"  Mal ehrlich: Kommen Sie sich jetzt   ", "     nicht langsam veräppelt vor?      ",
     kBlankBoxRow},
    {kBlankBoxRow, "         Offensichtlich nicht.         ", kBlankBoxRow},
    {"    Möchten Sie Ihre Zeit nicht mit    ", "       etwas anderem verbringen?       ",
     kBlankBoxRow},
    {kBlankBoxRow, "                 ...                   ", kBlankBoxRow},
    {"     Sie sitzen jetzt schon über       ", "     zwei Minuten (!) vor diesem       ",
     "              Blödsinn.                "},
    {"   Kurios, womit man die Leute heute   ", "           begeistern kann!            ",
     kBlankBoxRow},
    {kBlankBoxRow, "     Jetzt wird's echt langweilig!     ", kBlankBoxRow},
}};

// --- The year -----------------------------------------------------------------

constexpr int kYearTuneCount = static_cast<int>(jingles::kYearTunes.size());

// --- Progress bars --------------------------------------------------------------

constexpr int kBarRow = 12;
constexpr int kBarFirst = 24, kBarLast = 59;
constexpr std::string_view kEmptyTrack = "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░";
constexpr std::string_view kFullTrack = "████████████████████████████████████";
constexpr BoxText kOneMoment{kBlankBoxRow, "             Einen Moment...           ", kBlankBoxRow};

// The box of the progress bars: one column wider and one row taller than the
// standard box, with its shadow in columns 62-63 and row 15.
constexpr std::array<platform::Placed, 13> kWideBox{{
    {9, 22, colour::light_blue, colour::black, "▄"},
    {9, 23, colour::light_grey, colour::black, "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"},
    {9, 61, colour::light_cyan, colour::black, "▄"},
    {14, 22, colour::cyan, colour::black, "▀"},
    {14, 23, colour::light_grey, colour::black, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"},
    {14, 61, colour::blue, colour::black, "▀"},
    {14, 62, colour::dark_grey, colour::black, " █"},
    {15, 23, colour::dark_grey, colour::black, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"},
    {10, 22, colour::light_cyan, colour::light_grey, " 0%               50%              100% "},
    {11, 22, colour::blue, colour::light_grey, " ├─────────────────┴──────────────────┤ "},
    {12, 22, colour::blue, colour::light_grey, " │                                    │ "},
    {13, 22, colour::blue, colour::light_grey, " └────────────────────────────────────┘ "},
    {10, 62, colour::dark_grey, colour::black, " █", 13},
}};

}  // namespace

int step_wait(Auftakt& a) {
  // The default rounding mode rounds halves to even, so 2/4 gives 0.
  return static_cast<int>(std::nearbyint(2.0 / platform::random_int(a.con, 10, 1)));
}

void draw_wide_box(platform::Console& con) {
  platform::draw(con, kWideBox);
  con.set_colour(colour::black, colour::light_grey);
}

// Gag 18: counts down from 9 and then, one time in three, does not start.
void countdown(Auftakt& a) {
  platform::Console& con = a.con;
  a.waited = true;
  box_rows(con, {" ACHTUNG: Quobble wird voraussichtlich ",
                  "          in genau 9 Sekunden          ",
                  "             gestartet !!!             "});
  for (int s = 8; s >= 2; --s) {
    star_wait(a, 1, false);
    con.set_colour(colour::black, colour::light_grey);
    con.locate(kCountRow, kCountColumn);
    // A blank, the digit and a blank over the "9" and its neighbours.
    con.print_number(s);
    con.print_line();
    con.play_tone(s * 200, 0.1);
    con.play_tone(s * 300, 0.1);
  }
  star_wait(a, 1, false);
  con.play_tone(200, 0.21);
  con.play_tone(300, 0.2);
  con.set_colour(colour::black, colour::light_grey);
  con.locate(kCountRow, 22);
  con.print_line("         in genau EINER Sekunde       ");
  star_wait(a, 1, false);

  const bool starts = platform::random_int(con, 3, 1) < 3;
  con.locate(kCountRow, 22);
  if (starts) {
    con.print_line("               J E T Z T              ");
  } else {
    a.refused = true;
    con.print_line("         J E T Z T   N I C H T        ");
  }
  star_wait(a, 1, false);
}

// Gag 20: fifteen screens of ten seconds each that no key can shorten.
void patience_test(Auftakt& a) {
  platform::Console& con = a.con;
  a.waited = true;
  for (const BoxText& screen : kPatienceScreens) {
    box_rows(con, screen);
    star_wait(a, kPatienceScreenSeconds, false);
  }
  con.set_colour(colour::blue);
  con.play_music(jingles::kPatience);
  box_rows(con,
           {"    Ok, Sie haben Ausdauer bewiesen!   ", "        Mister Quobble kann jetzt      ",
            "             gestartet werden!         "},
           {colour::blue, colour::black, colour::black});
  star_wait(a, 3, false);
}

// Gag 22: the current year, then five tunes queued one a second by the timer.
void the_year(Auftakt& a) {
  platform::Console& con = a.con;
  const std::string date = con.date_text();  // MM-DD-YYYY
  const std::string year = date.substr(date.size() - 4);
  box_rows(con, {kBlankBoxRow, "     Wir schreiben das Jahr " + year + "...    ", kBlankBoxRow});
  star_wait(a, 2, false);

  con.every_seconds(1, [&a] { year_tick(a); });
  con.timer_on();
  con.play_music(jingles::kYearStart);
  while (!a.year_done) star_wait(a, 0, false);
  con.timer_off();
  a.waited = true;
}

// When the tone queue is full, play_music waits for room and the handler with
// it; the ticks meanwhile are remembered, so the tunes still come in order.
void year_tick(Auftakt& a) {
  ++a.tick_count;
  if (a.tick_count >= 1 && a.tick_count <= kYearTuneCount) {
    a.con.play_music(jingles::kYearTunes[a.tick_count - 1]);
  } else {
    a.year_done = true;
  }
}

// Gag 23: a bar that fills in steps of random length; the chat starts once it
// is full.
void progress_bar(Auftakt& a) {
  platform::Console& con = a.con;
  box_rows(con, kOneMoment);
  star_wait(a, 2, false);
  clear_to_sky(con);
  star_wait(a, 1, false);

  draw_wide_box(con);
  con.set_colour(colour::dark_grey);
  con.locate(kBarRow, kBarFirst);
  con.print_line(kEmptyTrack);
  for (int column = kBarFirst; column <= kBarLast; ++column) {
    star_wait(a, step_wait(a), false);
    con.set_colour(colour::yellow);
    con.locate(kBarRow, column);
    con.print_line("█");
    con.set_colour(colour::black, colour::black);
  }
  a.waited = true;
}

// Gag 24: a full bar that empties, then "one moment" and a refusal.
void progress_bar_backwards(Auftakt& a) {
  platform::Console& con = a.con;
  clear_to_sky(con);
  draw_wide_box(con);
  con.set_colour(colour::yellow);
  con.locate(kBarRow, kBarFirst);
  con.print_line(kFullTrack);
  for (int column = kBarLast; column >= kBarFirst; --column) {
    star_wait(a, step_wait(a), false);
    con.set_colour(colour::dark_grey);
    con.locate(kBarRow, column);
    con.print_line("░");
    con.set_colour(colour::black, colour::black);
  }
  clear_to_sky(con);
  star_wait(a, 1, false);

  draw_box_frame(con);
  con.set_colour(colour::black, colour::light_grey);
  box_rows(con, kOneMoment);
  star_wait(a, 2, false);
  a.refused = true;
  box_rows(con, {kBlankBoxRow, kBlankBoxRow, kBlankBoxRow});
}

}  // namespace auftakt
