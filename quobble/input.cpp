#include "input.h"

#include <string>

#include "console.h"
#include "text.h"

namespace quobble {
namespace {

// The field's text as code page 437 codes, one per character, and the insert
// position (1 .. length + 1).
struct Field {
  platform::Console& con;
  int row, column, max_length, fg, bg;
  std::string text;
  int pos = 1;

  int length() const { return static_cast<int>(text.size()); }

  void redraw() {
    con.set_colour(fg, bg);
    con.locate(row, column);
    std::string shown = text;
    shown.resize(static_cast<std::size_t>(max_length), ' ');
    con.print_line(platform::cp437_string_to_utf8(shown));
    // The cursor: the character under it, or a blank behind the text, shown
    // inverse. A full field with the cursor behind its end shows none.
    con.set_colour(bg, fg);
    con.locate(row, column + pos - 1);
    if (pos <= length()) {
      con.print_line(platform::cp437_to_utf8(static_cast<std::uint8_t>(text[pos - 1])));
    } else if (pos <= max_length) {
      con.print_line(" ");
    }
  }

  // Removes the character at `at` (1-based).
  void erase(int at) { text.erase(static_cast<std::size_t>(at - 1), 1); }

  void cursor_key(std::uint8_t scan_code) {
    switch (scan_code) {
      case platform::scan::left:
        if (pos >= 2) {
          --pos;
          redraw();
        }
        break;
      case platform::scan::right:
        if (pos <= length()) {
          ++pos;
          redraw();
        }
        break;
      case platform::scan::home:
        pos = 1;
        redraw();
        break;
      case platform::scan::end:
        pos = length() + 1;
        redraw();
        break;
      case platform::scan::del:
        if (length() >= 1) {
          if (pos <= length()) erase(pos);
          redraw();
        }
        break;
      default:  // Up, Down and every other extended key
        break;
    }
  }
};

}  // namespace

std::string command_field(platform::Console& con, int row, int column, int max_length, int fg,
                          int bg, std::string_view allowed) {
  const std::string allowed_codes = platform::utf8_to_cp437(allowed);
  Field field{con, row, column, max_length, fg, bg, {}};

  con.set_colour(fg);
  con.locate(row, column);
  con.print_line("█");
  con.flush_keys();

  for (;;) {
    const std::string key = platform::next_key(con);
    // Only the two-character form is a cursor key: the letters K, M, H, P,
    // G, O and S, whose codes equal the cursor keys' scan codes, are typed
    // as letters.
    if (platform::is_extended_key(key)) {
      field.cursor_key(platform::key_code(key));
      continue;
    }
    const std::uint8_t code = platform::key_code(key);
    const int length = field.length();
    if (code == platform::key::enter) break;
    if (code == platform::key::backspace) {
      // Removes the character before the cursor; at the first character
      // there is none.
      if (length > 0 && field.pos >= 2) {
        field.erase(field.pos - 1);
        --field.pos;
        field.redraw();
      }
      continue;
    }
    if (code == platform::key::escape) {
      field.text.clear();
      field.pos = 1;
      con.set_colour(fg, bg);
      con.locate(row, column);
      con.print_line("█" + std::string(static_cast<std::size_t>(max_length - 1), ' '));
      continue;
    }
    // An ordinary key is one code page 437 code.
    if (allowed_codes.find(static_cast<char>(code)) != std::string::npos) {
      if (length < max_length) {
        field.text.insert(static_cast<std::size_t>(field.pos - 1), 1, static_cast<char>(code));
        ++field.pos;
      }
      field.redraw();
    }
  }

  con.set_colour(fg, bg);
  con.locate(row, column);
  con.print_text(platform::cp437_string_to_utf8(field.text));
  if (field.length() < max_length) con.print_line(" ");
  return platform::cp437_string_to_utf8(field.text);
}

}  // namespace quobble
