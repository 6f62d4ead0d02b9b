#include "star_field.h"

#include <array>

#include "colours.h"
#include "drawing.h"

namespace auftakt {

namespace {

using namespace platform::colour;

constexpr int kSkyRows = 24;
constexpr int kFirstTextRow = 10;
constexpr std::uint8_t kBlank = 32;

// Frames of the star field follow each other this far apart (20 a second):
// a steady drift whatever a frame draws, and a key-reading wait notices a
// key within one frame.
constexpr double kFramePeriodSeconds = 0.05;

// The three depths of the sky: colour and speed (columns per frame) by row.
struct RowClass {
  int colour;
  int speed;
};
constexpr RowClass kFar{dark_grey, 1}, kMiddle{light_grey, 2}, kNear{white, 3};

// Row r's class is kRowClasses[r - 1].
constexpr std::array<RowClass, kSkyRows> kRowClasses{
    kMiddle, kNear, kFar, kFar,    kNear, kMiddle, kMiddle, kNear,  // rows 1-8
    kFar,    kMiddle, kNear, kFar, kNear, kNear,   kFar,    kNear,  // rows 9-16
    kNear,   kMiddle, kFar,  kFar, kNear, kMiddle, kFar,    kNear,  // rows 17-24
};

bool shows_star(platform::Console& con, const Star& star) {
  return star.column <= platform::kColumns && con.char_at(star.row, star.column) == kStarCode;
}

bool is_sky(platform::Console& con, int row, int column) {
  return con.char_at(row, column) == kBlank && con.attr_at(row, column) == 0;
}

// Moves one star on: off its old cell, and onto the new one if that is sky.
void move_star(platform::Console& con, Star& star) {
  if (shows_star(con, star)) {
    con.set_colour(black, black);
    con.locate(star.row, star.column);
    con.print_code(kBlank);
  }
  const RowClass& cls = kRowClasses[static_cast<std::size_t>(star.row - 1)];
  con.set_colour(cls.colour, black);
  star.column = static_cast<std::int16_t>(star.column - cls.speed);
  if (star.column <= 0) {
    // Re-enters at 80-82, out of sight for this frame.
    star.column = static_cast<std::int16_t>(platform::random_int(con, 3, platform::kColumns));
  } else if (star.column <= platform::kColumns && is_sky(con, star.row, star.column)) {
    con.locate(star.row, star.column);
    con.print_code(kStarCode);
  }
}

}  // namespace

void fill_sky(platform::Console& con) {
  con.set_colour(black, black);
  for (int row = 1; row <= kSkyRows; ++row) {
    con.locate(row, 1);
    for (int column = 1; column <= platform::kColumns; ++column) con.print_code(kBlank);
  }
}

std::string star_frame(Auftakt& a, bool keys_allowed) {
  // Waiting first keeps the previous frame up for its whole slot, also when
  // the gag drew for a while since then.
  a.con.wait_frame(kFramePeriodSeconds);
  for (Star& star : a.stars) {
    move_star(a.con, star);
    if (keys_allowed) {
      // The rest of the stars keep their places for this frame.
      if (std::string key = a.con.poll_key(); !key.empty()) return key;
    }
  }
  return {};
}

void star_wait(Auftakt& a, int seconds, bool keys_allowed) {
  const double start = a.con.elapsed_seconds();
  while (star_frame(a, keys_allowed).empty() && a.con.elapsed_seconds() - start < seconds) {
  }
  a.con.set_colour(black, light_grey);
}

void erase_stars(Auftakt& a) {
  for (const Star& star : a.stars) {
    if (!shows_star(a.con, star)) continue;
    a.con.locate(star.row, star.column);
    a.con.set_colour(black, black);
    a.con.print_code(kBlank);
  }
}

std::string wait_key_with_stars(Auftakt& a) {
  for (;;) {
    star_wait(a, 0, false);
    if (std::string key = a.con.poll_key(); !key.empty()) return key;
  }
}

namespace {

// The box's upper and lower edges, lit from the top left, and its shadow.
constexpr std::array<platform::Placed, 8> kBoxFrame{{
    {9, 22, light_blue, black, "▄"},
    {9, 23, light_grey, black, "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"},
    {9, 60, light_cyan, black, "▄"},
    {13, 22, cyan, black, "▀"},
    {13, 23, light_grey, black, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"},
    {13, 60, blue, black, "▀"},
    {13, 61, dark_grey, black, " █"},
    {14, 23, dark_grey, black, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"},
}};

// The red warning's edges over the grey ones.
constexpr std::array<platform::Placed, 2> kRedFrame{{
    {9, 22, light_red, black, "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"},
    {13, 22, light_red, black, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"},
}};

}  // namespace

void draw_box_frame(platform::Console& con) { platform::draw(con, kBoxFrame); }

void box_row(platform::Console& con, int row, std::string_view text, int fg, int bg) {
  con.set_colour(fg, bg);
  con.locate(row, 22);
  con.print_text(text);
  con.set_colour(dark_grey, black);
  con.print_line(" █");
  con.set_colour(fg, bg);
}

void box_rows(platform::Console& con, const BoxText& text, int fg, int bg) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    box_row(con, kFirstTextRow + static_cast<int>(i), text[i], fg, bg);
  }
}

void box_rows(platform::Console& con, const BoxText& text, const std::array<int, 3>& foregrounds) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    box_row(con, kFirstTextRow + static_cast<int>(i), text[i], foregrounds[i], light_grey);
  }
  con.set_colour(black, light_grey);
}

void draw_red_frame(platform::Console& con) {
  platform::draw(con, kRedFrame);
  con.set_colour(light_red, red);
}

}  // namespace auftakt
