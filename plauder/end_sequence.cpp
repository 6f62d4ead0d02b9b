// The closing screen: a monitor with a keyboard, the closing words on the
// monitor, a jingle, and dots drifting from right to left behind the words
// until a key or a minute has passed.
#include "end_sequence.h"

#include <array>
#include <string_view>

#include "line_editor.h"
#include "plauder.h"

namespace plauder {

namespace {

// One text of the picture, drawn on every row from first_row to last_row.
struct PictureRow {
  int first_row, last_row, column, foreground, background;
  std::string_view text;
};

constexpr std::array<PictureRow, 9> kMonitorAndKeyboard{{
    {4, 4, 25, 15, 0, "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"},
    {5, 5, 25, 15, 7, "╔═══════════════════════════════╗"},
    {6, 14, 25, 15, 7, "║                               ║"},
    {15, 15, 25, 15, 7, "╚═══════════════════════════════╝"},
    {16, 16, 26, 15, 7, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"},
    {17, 19, 24, 8, 0, "██████████████████████████████████▓"},
    {18, 18, 27, 8, 7, "┌┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┐"},
    {19, 20, 27, 8, 7, "├┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┤"},
    {21, 21, 27, 8, 7, "└┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┘"},
}};

// The monitor's screen, black inside the grey frame margin.
constexpr int kScreenTop = 6, kScreenBottom = 14;
constexpr int kScreenLeft = 27, kScreenRight = 55;

struct PictureText {
  int row, column, foreground;
  std::string_view text;
};

constexpr std::array<PictureText, 10> kClosingWords{{
    {7, 30, 11, "Sie"},
    {7, 34, 11, "sprachen"},
    {7, 43, 11, "soeben"},
    {7, 50, 11, "mit"},
    {9, 39, 11, "einer"},
    {11, 33, 30, "Pseudo-Intelligenz"},
    {13, 36, 11, "von Trelmond"},
    {21, 58, 8, "Version "},
    {21, 66, 7, "3"},
    {21, 67, 8, ".0"},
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
    case 12: return 8;
    case 6:
    case 7:
    case 10: return 7;
    default: return 15;
  }
}

int random_column(Plauder& p, int low, int high) {
  return platform::random_int(p.con, high - low + 1, low);
}

void draw_picture(Plauder& p) {
  platform::Console& con = p.con;
  for (const PictureRow& art : kMonitorAndKeyboard) {
    con.set_colour(art.foreground, art.background);
    for (int row = art.first_row; row <= art.last_row; ++row) {
      con.locate(row, art.column);
      con.print_text(art.text);
    }
  }
  con.set_colour(0, 0);
  const std::string blanks(kScreenRight - kScreenLeft + 1, ' ');
  for (int row = kScreenTop; row <= kScreenBottom; ++row) {
    con.locate(row, kScreenLeft);
    con.print_text(blanks);
  }
  for (const PictureText& words : kClosingWords) {
    con.set_colour(words.foreground, 0);
    con.locate(words.row, words.column);
    con.print_text(words.text);
  }
}

// One step of one dot: off its cell, one column left (re-entering from beyond
// the right edge), and onto the new cell if that is empty black screen. Cells
// of the words are never written, so the dots pass behind them.
void move_dot(Plauder& p, Dot& dot) {
  platform::Console& con = p.con;
  if (dot.column <= kScreenRight && con.char_at(dot.row, dot.column) == kDotCode) {
    con.set_colour(0, 0);
    con.locate(dot.row, dot.column);
    con.print_text(" ");
  }
  con.set_colour(dot_colour(dot.row), 0);
  dot.column -= 1;
  if (dot.column < kScreenLeft) dot.column = random_column(p, 55, 74);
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
  con.set_colour(7, 0);
  con.clear_screen();
  draw_picture(p);

  con.set_colour(15, 0);
  con.play_music(kJingle);

  std::array<Dot, kLastDot - kFirstDot + 1> dots;
  for (Dot& dot : dots) dot.column = random_column(p, 1, 80);
  for (int i = 0; i < kDotsPerRow; ++i) {
    dots[i].row = kScreenTop + i;
    dots[i + kDotsPerRow].row = kScreenTop + i;
  }

  // Keys typed during the farewell must not cut the drift short.
  flush_keys(p);
  const double start = con.elapsed_seconds();
  while (true) {
    pause_seconds(p, 0);
    for (Dot& dot : dots) move_dot(p, dot);
    if (!con.poll_key().empty()) break;
    if (con.elapsed_seconds() - start > kDriftSeconds) break;
  }

  con.locate(22, platform::keep);
  con.set_colour(15, 0);
  con.set_colour(7);
  con.print_line();
  con.end_program();
}

}  // namespace plauder
