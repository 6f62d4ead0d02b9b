#include "input.h"

#include <string>

#include "console.h"
#include "line_edit.h"
#include "text.h"

namespace quobble {
namespace {

// The field: its line and where and how it shows.
struct Field {
  platform::Console& con;
  int row, column, max_length, fg, bg;
  platform::LineEdit line;

  void redraw() {
    con.set_colour(fg, bg);
    con.locate(row, column);
    std::string shown = line.text;
    shown.resize(static_cast<std::size_t>(max_length), ' ');
    con.print_line(platform::cp437_string_to_utf8(shown));
    // The cursor: the character under it, or a blank behind the text, shown
    // inverse. A full field with the cursor behind its end shows none.
    con.set_colour(bg, fg);
    con.locate(row, column + static_cast<int>(line.cursor));
    if (line.cursor < line.text.size()) {
      con.print_line(platform::cp437_to_utf8(static_cast<std::uint8_t>(line.text[line.cursor])));
    } else if (static_cast<int>(line.cursor) < max_length) {
      con.print_line(" ");
    }
  }

  // The empty field as it starts: the block cursor, then blanks.
  void draw_empty() {
    con.set_colour(fg, bg);
    con.locate(row, column);
    con.print_line("█" + std::string(static_cast<std::size_t>(max_length - 1), ' '));
  }
};

}  // namespace

std::string command_field(platform::Console& con, int row, int column, int max_length, int fg,
                          int bg, std::string_view allowed) {
  namespace key_text = platform::key_text;
  const std::string allowed_codes = platform::utf8_to_cp437(allowed);
  Field field{con, row, column, max_length, fg, bg, {}};

  con.set_colour(fg);
  con.locate(row, column);
  con.print_line("█");
  con.flush_keys();

  for (;;) {
    const std::string key = platform::next_key(con);
    if (key == key_text::enter) break;
    if (key == key_text::escape) {
      field.line.apply(key, 0);
      field.draw_empty();
      continue;
    }
    // Only the two-character form is a cursor key: the letters K, M, H, P,
    // G, O and S, whose codes equal the cursor keys' scan codes, are typed
    // as letters. An ordinary key is one code page 437 code.
    const bool typed = !platform::is_extended_key(key) && key != key_text::backspace;
    if (typed &&
        allowed_codes.find(static_cast<char>(platform::key_code(key))) == std::string::npos)
      continue;
    const bool changed = field.line.apply(key, static_cast<std::size_t>(max_length));
    // Home and End show the field again where the cursor stays, Del wherever
    // there is text, and a character the full field cannot take as well.
    if (changed || typed || key == key_text::home || key == key_text::end ||
        (key == key_text::del && !field.line.text.empty()))
      field.redraw();
  }

  const std::string text = platform::cp437_string_to_utf8(field.line.text);
  con.set_colour(fg, bg);
  con.locate(row, column);
  con.print_text(text);
  if (static_cast<int>(field.line.text.size()) < max_length) con.print_line(" ");
  return text;
}

}  // namespace quobble
