#include "line_editor.h"

#include <string>
#include <string_view>

#include "line_edit.h"
#include "text.h"

namespace plauder {
namespace {

// The characters a name may hold: blank, digits, A-Z, a-z, underscore and the
// six umlauts. Everything else (ß, punctuation, control keys) is dropped.
bool allowed_in_field(std::string_view key) {
  if (key.size() == 1) {
    const char c = key[0];
    return c == ' ' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
  }
  for (std::string_view umlaut : {"ä", "ö", "ü", "Ä", "Ö", "Ü"}) {
    if (key == umlaut) return true;
  }
  return false;
}

}  // namespace

std::string input_field(platform::Console& con, int row, int column, int max_length,
                        int foreground, int background) {
  const auto max = static_cast<std::size_t>(max_length);
  // The field has no cursor keys: the cursor stays behind the text.
  platform::LineEdit line;
  const auto shown = [&line] { return platform::cp437_string_to_utf8(line.text); };
  con.flush_keys();
  con.set_colour(foreground, background);
  con.locate(row, column);
  con.print_line("_");

  for (;;) {
    const std::string key = platform::next_key(con);
    if (key == platform::key_text::enter) {
      if (!line.text.empty()) break;
      continue;
    }
    const bool erase = key == platform::key_text::backspace;
    // Cursor and function keys, Esc and the characters a name cannot hold
    // are dropped; a full field takes no more, and an empty one has nothing
    // to erase: nothing changes, nothing is drawn.
    if (!erase && !allowed_in_field(key)) continue;
    if (!line.apply(key, max)) continue;
    if (erase) {
      con.locate(row, column);
      con.print_text(shown() + "_");
      con.print_line(std::string(max - line.text.size(), ' '));
    } else {
      // Only the new character and the cursor after it change.
      con.locate(row, column + static_cast<int>(line.text.size()) - 1);
      con.print_line(line.text.size() < max ? key + "_" : key);
    }
  }

  if (line.text.size() < max) {
    con.locate(row, column);
    con.print_line(shown() + " ");
  }
  return shown();
}

}  // namespace plauder
