/*
 * Every draw ends in print_at, which moves the cursor before printing; the colours and cursor
 * position a draw sets stay in force afterwards.
 */
#include "drawing.h"

#include <algorithm>

#include "text.h"

namespace platform {

void draw(Console& con, const Placed& entry) {
  con.set_colour(entry.foreground, entry.background);
  // An unset through_row is 0, below any screen row, so row 4 gives last = 4: one pass.
  const int last = std::max(entry.row, entry.through_row);
  for (int row = entry.row; row <= last; ++row) print_at(con, row, entry.column, entry.text);
}

void draw(Console& con, std::span<const Placed> table) {
  for (const Placed& entry : table) draw(con, entry);
}

void print_at(Console& con, int row, int column, std::string_view text) {
  con.locate(row, column);
  con.print_text(text);
}

void print_centred(Console& con, int row, std::string_view text) {
  print_at(con, row, centred_column(text_length(text)), text);
}

}  // namespace platform
