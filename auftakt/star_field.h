// The star field that drifts from right to left behind every gag box, the
// standard dialog box with its shadow, and the waits that animate the stars.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "auftakt.h"
#include "colours.h"
#include "console.h"

namespace auftakt {

inline constexpr std::uint8_t kStarCode = 250;  // "·"

// Rows 1-24 become sky: blanks in colour 0 on 0, written cell by cell.
void fill_sky(platform::Console& con);

// One animation step: the wait for the frame's slot (frames follow 1/20
// second apart, however much each one draws), then all 100 stars move on.
// With keys_allowed, a key read after any star ends the frame at once and is
// returned ("" when none).
std::string star_frame(Auftakt& a, bool keys_allowed);

// Star frames until a key was read (only with keys_allowed; the key is
// discarded) or `seconds` have passed; 0 gives exactly one frame. Leaves the
// colour 0 on 7.
void star_wait(Auftakt& a, int seconds, bool keys_allowed);

// Blanks every star that is still shown.
void erase_stars(Auftakt& a);

// Star frames until a key arrives; returns it (NUL and the scan code for an
// extended key).
std::string wait_key_with_stars(Auftakt& a);

// The standard box: rows 9-13, columns 22-60, with its shadow in column 62
// and row 14. The text rows 10-12 are left to the gag.
void draw_box_frame(platform::Console& con);

// A text row of the box (39 characters from column 22), then the shadow
// cells in columns 61-62; the colour fg on bg stays current.
void box_row(platform::Console& con, int row, std::string_view text, int fg, int bg);

// The three text rows of the box: rows 10, 11 and 12.
using BoxText = std::array<std::string_view, 3>;
inline constexpr std::string_view kBlankBoxRow = "                                       ";

// The three text rows, each with box_row in fg on bg (black on grey unless
// said otherwise); fg on bg stays current.
void box_rows(platform::Console& con, const BoxText& text, int fg = platform::colour::black,
              int bg = platform::colour::light_grey);
// The three text rows, each in its own foreground on grey; black on grey
// is current afterwards.
void box_rows(platform::Console& con, const BoxText& text, const std::array<int, 3>& foregrounds);

// The red warning frame over the box's edge rows; leaves colour 12 on 4.
void draw_red_frame(platform::Console& con);

}  // namespace auftakt
