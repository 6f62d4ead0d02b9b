// Placing texts and drawing art: one table shape for every program's art rows
// and placed texts, and the loop that draws such a table.
//
//   constexpr std::array<platform::Placed, 2> kSign{{
//       {4, 25, colour::white, colour::black, "▄▄▄▄"},
//       {5, 25, colour::white, platform::keep, "║  ║", 9},  // rows 5-9
//   }};
//   platform::draw(con, kSign);
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "console.h"

namespace platform {

// One text at a fixed place: written at (row, column) in `foreground` on
// `background` (keep: the background stays as it is). Blanks are written too,
// so they cover what was there. With `through_row` set, the same text is
// written on every row from `row` to `through_row`.
struct Placed {
  int row;
  int column;
  int foreground;
  std::optional<int> background;
  std::string_view text;
  int through_row = 0;
};

// Draws the entries in table order.
void draw(Console& con, std::span<const Placed> table);
void draw(Console& con, const Placed& entry);

// locate(row, column), then print_text(text), in the current colour.
void print_at(Console& con, int row, int column, std::string_view text);

// The text on `row`, starting at the centring column for its length
// (centred_column of text.h).
void print_centred(Console& con, int row, std::string_view text);

}  // namespace platform
