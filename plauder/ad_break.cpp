// The advertisement break: once a minute the chat area is taken over by rising
// blocks, the word Werbung, a field of dots and one of the advertisements, and
// then the chat comes back exactly as it was.
#include "ad_break.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "line_editor.h"
#include "plauder.h"
#include "text.h"

namespace plauder {
namespace {

namespace colour = platform::colour;

constexpr int kAreaTop = 2;      // the break draws in rows 2-21 ...
constexpr int kAreaBottom = 21;
constexpr int kBarRow = 22;      // ... and on row 22
constexpr int kColumns = 80;
constexpr int kAdvertisements = 8;

constexpr std::string_view kBarText = "BLEIB DRAN! - Gleich geht's weiter!";
constexpr int kBarColumn = 18;

constexpr std::string_view kBlock = "██████████";
constexpr int kBlockCount = 80;
constexpr int kBlockClimb = 4;

constexpr std::array<std::string_view, 7> kWerbung{
    "       ██         ██                   ██",
    "       ██         ██                   ██",
    "       ██         ██  ▄▄▄▄▄▄▄  ▄▄▄▄▄▄  ██▄▄▄▄▄  ▄▄   ▄▄  ▄▄▄▄▄▄▄  ▄▄▄▄▄▄▄",
    "       ██  █████  ██  ██▀▀▀██  ██▀▀▀▀  ██▀▀▀██  ██   ██  ██▀▀▀██  ██▀▀▀██",
    "       ██  ██ ██  ██  ██▀▀▀▀▀  ██      ██   ██  ██   ██  ██   ██  ██   ██",
    "       ██████ ██████  ███████  ██      ███████  ███████  ██   ██  ███████",
    "       ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄██",
};

// Where the chat stood when the break began. The cursor may be waiting after
// column 80 of a row (the pending flag): cursor_row/cursor_column then report
// column 1 of the next row, which hides whether the next write first advances
// the line. That difference matters on the window's bottom row, where the
// advance scrolls, so the waiting row is kept and rebuilt.
struct ChatView {
  int row = 1;
  int column = 1;
  int pending_row = 0;  // 0: not waiting after column 80
  int foreground = kInputColour;
  int background = colour::black;
  int window_top = 2;
  int window_bottom = 20;
};

ChatView remember_chat(platform::Console& con) {
  ChatView view;
  view.row = con.cursor_row();
  view.column = con.cursor_column();
  view.pending_row = con.pending_row();
  view.foreground = con.foreground();
  view.background = con.background();
  view.window_top = con.window_top();
  view.window_bottom = con.window_bottom();
  con.save_screen();
  return view;
}

// Leaves the cursor waiting after column 80 of `row` by writing that cell
// again as it stands.
void rewrite_last_cell(platform::Console& con, int row) {
  const platform::Cell cell{0, static_cast<std::uint8_t>(con.attr_at(row, kColumns))};
  con.set_colour(cell.foreground() + (cell.blinks() ? 16 : 0), cell.background());
  con.locate(row, kColumns);
  con.print_code(static_cast<std::uint8_t>(con.char_at(row, kColumns)));
}

void restore_chat(platform::Console& con, const ChatView& view) {
  con.set_text_window(view.window_top, view.window_bottom);
  con.restore_screen();
  if (view.pending_row != 0) {
    rewrite_last_cell(con, view.pending_row);
  } else {
    con.locate(view.row, view.column);
  }
  con.set_colour(view.foreground, view.background);
}

void show_bar(platform::Console& con) {
  con.reset_text_window();
  con.set_colour(colour::blue, colour::light_grey);
  con.locate(kBarRow, 1);
  con.print_line(std::string(kColumns, ' '));
  con.locate(kBarRow, kBarColumn);
  con.print_line(kBarText);
  con.set_text_window(kAreaTop, kAreaBottom);
}

// Each block is printed four times on the bottom row; every line break scrolls
// the area, so the block climbs and leaves rows of its background behind.
void raise_blocks(platform::Console& con) {
  int counter = 8;
  for (int i = 0; i < kBlockCount; ++i) {
    const int x = random_int(con, 69, 1);
    ++counter;
    con.set_colour(counter, (counter + 1) % 8);
    if (counter == 14) counter = 0;
    for (int j = 0; j < kBlockClimb; ++j) {
      con.locate(kAreaBottom, x);
      con.print_line(kBlock);
    }
    con.play_tone(200.0 * x, 0.1);
  }
}

// White on the magenta the last block left behind, rising from the bottom.
void raise_werbung(platform::Console& con) {
  con.set_colour(colour::white);
  for (std::string_view row : kWerbung) {
    con.locate(kAreaBottom, 1);
    con.print_line(row);
  }
  platform::pause_seconds(con, 1);
}

// Column by column, top to bottom; the line break after the bottom row scrolls
// the area by one blue row, so only a triangle of the last columns remains.
void fill_dot_field(platform::Console& con) {
  con.set_colour(colour::white, colour::blue);
  for (int x = 1; x < kColumns; ++x) {
    for (int y = kAreaTop; y <= kAreaBottom; ++y) {
      con.set_colour(random_int(con, 29, 2));
      con.locate(y, x);
      con.print_line("·");
    }
  }
}

// Never one of the last two shown.
int choose_advertisement(Plauder& p) {
  int n = 0;
  do {
    n = random_int(p.con, kAdvertisements, 1);
  } while (n == p.ads.last_ad || n == p.ads.previous_ad);
  p.ads.previous_ad = p.ads.last_ad;
  p.ads.last_ad = n;
  return n;
}

void blacken(platform::Console& con, int row, int column) {
  con.locate(row, column);
  con.print_line("█");
}

// Blackens the area in rounds from the outside inwards.
void spiral_out(platform::Console& con) {
  con.reset_text_window();
  con.set_colour(colour::black, colour::black);
  int left = 1, right = kColumns, top = kAreaTop, bottom = kAreaBottom;
  for (int pass = 0; pass < 12; ++pass) {
    for (int c = left; c <= right; ++c) blacken(con, top, c);
    for (int r = top; r <= bottom; ++r) blacken(con, r, right);
    for (int c = right; c >= left; --c) blacken(con, bottom, c);
    ++top;
    for (int r = bottom; r >= top; --r) blacken(con, r, left);
    ++left;
    --right;
    --bottom;
  }
}

}  // namespace

void ad_break(Plauder& p) {
  platform::Console& con = p.con;
  con.every_seconds(60, [&p] { ad_break(p); });
  con.timer_off();
  const ChatView chat = remember_chat(con);

  show_bar(con);
  raise_blocks(con);
  raise_werbung(p.con);
  fill_dot_field(con);
  show_advertisement(p, choose_advertisement(p));
  platform::pause_seconds(con, 3);
  spiral_out(con);

  restore_chat(con, chat);
  con.timer_on();
}

}  // namespace plauder
