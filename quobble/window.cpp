/*
 * Paints a fixed frame once, then keeps a text log inside it. Printing and clearing write each row
 * twice, to the console and to the copy in `area_lines`, because scrolling redraws from that copy
 * and never reads the screen back. `area_row` links the calls: it must lie in 3-23 before a print,
 * and clearing sets it to 3.
 */
#include "window.h"

#include <string>

#include "colours.h"
#include "quobble.h"
#include "text.h"

namespace quobble {
namespace {

namespace colour = platform::colour;

constexpr int kFrameTop = 2;
constexpr int kFrameBottom = 24;
constexpr int kFrameLeft = 6;

std::string repeated(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

// Maps screen row 3 to index 0 and row 23 to index 20; `at` throws for a row outside the area,
// such as the initial `area_row` of 0.
std::string& line_of(Quobble& q, int row) {
  return q.area_lines.at(static_cast<std::size_t>(row - kAreaTop));
}

}  // namespace

void draw_window(platform::Console& con, std::string_view title, int background) {
  con.set_text_window(1, platform::kRows);
  const auto n = static_cast<int>(platform::text_length(title));
  con.set_colour(colour::light_cyan, background);
  con.locate(kFrameTop, kFrameLeft);
  if (n > 0) {
    // The edge is 70 cells whatever the title's length: the title starts
    // right after its left bracket at the centring column e + 1.
    const int e = platform::centred_column(static_cast<std::size_t>(n));
    con.print_text("┌" + repeated("─", e - 7) + "┤");
    con.set_colour(colour::white);
    con.print_text(title);
    con.set_colour(colour::light_cyan);
    con.print_line("├" + repeated("─", 73 - n - e) + "┐");
  } else {
    con.print_line("┌" + repeated("─", kAreaWidth) + "┐");
  }
  const std::string inside = "│" + std::string(kAreaWidth, ' ') + "│";
  for (int row = kAreaTop; row <= kAreaBottom; ++row) {
    con.locate(row, kFrameLeft);
    con.print_line(inside);
  }
  con.locate(kFrameBottom, kFrameLeft);
  con.print_line("└" + repeated("─", kAreaWidth) + "┘");
}

void area_print(Quobble& q, std::string_view text) {
  platform::Console& con = q.con;
  con.locate(q.area_row, kAreaColumn);
  con.print_line(text);
  std::string codes = platform::utf8_to_cp437(text);
  // Padding follows the conversion because code page 437 has one byte per cell, while a UTF-8 "ä"
  // takes two and would leave the row short.
  codes.resize(kAreaWidth, ' ');
  line_of(q, q.area_row) = std::move(codes);
  ++q.area_row;
  if (q.area_row <= kAreaBottom) return;

  // The area scrolls by redrawing its rows one higher, so that the frame
  // around it never moves. Every row takes the current colour.
  for (int row = kAreaTop; row < kAreaBottom; ++row) {
    // Going downwards, each row is read before it is overwritten.
    line_of(q, row) = line_of(q, row + 1);
    con.locate(row, kAreaColumn);
    con.print_line(platform::cp437_string_to_utf8(line_of(q, row)));
  }
  // Only the screen row is blanked: the stored copy of row 23 keeps its old text until the next
  // print replaces it, before any further scroll reads it.
  con.locate(kAreaBottom, kAreaColumn);
  con.print_line(std::string(kAreaWidth, ' '));
  q.area_row = kAreaBottom;
}

void area_clear(Quobble& q) {
  platform::Console& con = q.con;
  const std::string blanks(kAreaWidth, ' ');
  for (int row = kAreaTop; row <= kAreaBottom; ++row) {
    line_of(q, row) = blanks;
    con.locate(row, kAreaColumn);
    con.print_line(blanks);
  }
  q.area_row = kAreaTop;
}

}  // namespace quobble
