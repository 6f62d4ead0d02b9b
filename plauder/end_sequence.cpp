// The closing screen: a monitor with a keyboard, the closing words on the
// monitor, a jingle, and dots drifting from right to left behind the words
// until a key or a minute has passed.
#include "end_sequence.h"

#include <array>
#include <string_view>

#include "drawing.h"
#include "line_editor.h"
#include "plauder.h"

namespace plauder {

namespace {

namespace colour = platform::colour;
using platform::Placed;

// The monitor's screen, black inside the grey frame margin.
constexpr int kScreenTop = 6, kScreenBottom = 14;
constexpr int kScreenLeft = 27, kScreenRight = 55;

// The monitor with its black screen, and the keyboard in front of it.
constexpr std::array<Placed, 10> kMonitorAndKeyboard{{
    {4, 25, colour::white, colour::black, "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"},
    {5, 25, colour::white, colour::light_grey, "╔═══════════════════════════════╗"},
    {6, 25, colour::white, colour::light_grey, "║                               ║", 14},
    {15, 25, colour::white, colour::light_grey, "╚═══════════════════════════════╝"},
    {16, 26, colour::white, colour::light_grey, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"},
    {17, 24, colour::dark_grey, colour::black, "██████████████████████████████████▓", 19},
    {18, 27, colour::dark_grey, colour::light_grey, "┌┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┐"},
    {19, 27, colour::dark_grey, colour::light_grey, "├┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┤", 20},
    {21, 27, colour::dark_grey, colour::light_grey, "└┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┘"},
    {kScreenTop, kScreenLeft, colour::black, colour::black, "                             ",
     kScreenBottom},
}};
static_assert(kScreenRight - kScreenLeft + 1 == 29);

// The closing words on the monitor and the version under the keyboard.
constexpr std::array<Placed, 10> kClosingWords{{
    {7, 30, colour::light_cyan, colour::black, "Sie"},
    {7, 34, colour::light_cyan, colour::black, "sprachen"},
    {7, 43, colour::light_cyan, colour::black, "soeben"},
    {7, 50, colour::light_cyan, colour::black, "mit"},
    {9, 39, colour::light_cyan, colour::black, "einer"},
    {11, 33, platform::blinking(colour::yellow), colour::black, "Pseudo-Intelligenz"},
    {13, 36, colour::light_cyan, colour::black, "von Trelmond"},
    {21, 58, colour::dark_grey, colour::black, "Version "},
    {21, 66, colour::light_grey, colour::black, "3"},
    {21, 67, colour::dark_grey, colour::black, ".0"},
}};

constexpr std::string_view kJingle =
    "MB O2 L5DP20L20CCL4D L40O0dO1dO2dO3dO4dO5dO6d<d<d<d<d<d<d P20";

constexpr int kDotCode = 250;  // "·" in code page 437
constexpr int kBlankCode = 32;
constexpr std::string_view kDot = "·";
constexpr double kDriftSeconds = 60;

// Eighteen dots, two to a row on the monitor's rows.
constexpr int kFirstDot = 6, kLastDot = 23;
constexpr int kDotsPerRow = 9;

struct Dot {
  int row = 0;
  int column = 0;
};

int dot_colour(int row) {
  switch (row) {
    case 9:
    case 12: return colour::dark_grey;
    case 6:
    case 7:
    case 10: return colour::light_grey;
    default: return colour::white;
  }
}

int random_column(platform::Console& con, int low, int high) {
  return platform::random_int(con, high - low + 1, low);
}

void draw_picture(platform::Console& con) {
  platform::draw(con, kMonitorAndKeyboard);
  platform::draw(con, kClosingWords);
}

// One step of one dot: off its cell, one column left (re-entering from beyond
// the right edge), and onto the new cell if that is empty black screen. Cells
// of the words are never written, so the dots pass behind them.
void move_dot(platform::Console& con, Dot& dot) {
  if (dot.column <= kScreenRight && con.char_at(dot.row, dot.column) == kDotCode) {
    con.set_colour(colour::black, colour::black);
    con.locate(dot.row, dot.column);
    con.print_text(" ");
  }
  con.set_colour(dot_colour(dot.row), colour::black);
  dot.column -= 1;
  if (dot.column < kScreenLeft) dot.column = random_column(con, 55, 74);
  if (dot.column <= kScreenRight && con.char_at(dot.row, dot.column) == kBlankCode &&
      con.attr_at(dot.row, dot.column) == 0) {
    con.locate(dot.row, dot.column);
    con.print_text(kDot);
  }
}

}  // namespace

[[noreturn]] void end_sequence(Plauder& p) {
  platform::Console& con = p.con;
  con.timer_off();
  con.reset_text_window();
  con.set_colour(colour::light_grey, colour::black);
  con.clear_screen();
  draw_picture(con);

  con.set_colour(colour::white, colour::black);
  con.play_music(kJingle);

  std::array<Dot, kLastDot - kFirstDot + 1> dots;
  for (Dot& dot : dots) dot.column = random_column(con, 1, 80);
  for (int i = 0; i < kDotsPerRow; ++i) {
    dots[i].row = kScreenTop + i;
    dots[i + kDotsPerRow].row = kScreenTop + i;
  }

  // Keys typed during the farewell must not cut the drift short.
  con.flush_keys();
  const double start = con.elapsed_seconds();
  while (true) {
    platform::pause_seconds(con, 0);
    for (Dot& dot : dots) move_dot(con, dot);
    if (!con.poll_key().empty()) break;
    if (con.elapsed_seconds() - start > kDriftSeconds) break;
  }

  con.locate(22, platform::keep);
  con.set_colour(colour::white, colour::black);
  con.set_colour(colour::light_grey);
  con.print_line();
  con.end_program();
}

}  // namespace plauder
