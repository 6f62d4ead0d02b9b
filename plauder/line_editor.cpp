#include "line_editor.h"

#include <string>
#include <string_view>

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

std::string input_field(platform::Console& con, int column, int row, int max_length,
                        int foreground, int background) {
  const auto max = static_cast<std::size_t>(max_length);
  std::string text;
  con.flush_keys();
  con.set_colour(foreground, background);
  con.locate(row, column);
  con.print_line("_");

  for (;;) {
    const std::string key = platform::next_key(con);
    if (platform::is_extended_key(key)) continue;  // cursor and function keys
    if (key == platform::key_text::enter) {
      if (!text.empty()) break;
      continue;
    }
    if (key == platform::key_text::backspace) {
      if (text.empty()) continue;
      platform::drop_last_char(text);
      const std::size_t length = platform::text_length(text);
      con.locate(row, column);
      con.print_text(text + "_");
      con.print_line(std::string(max - length, ' '));
      continue;
    }
    // A full field takes no more: nothing changes, nothing is drawn.
    if (!allowed_in_field(key) || platform::text_length(text) >= max) continue;
    // Only the new character and the cursor after it change.
    con.locate(row, column + static_cast<int>(platform::text_length(text)));
    text += key;
    con.print_line(platform::text_length(text) < max ? key + "_" : key);
  }

  if (platform::text_length(text) < max) {
    con.locate(row, column);
    con.print_line(text + " ");
  }
  return text;
}

}  // namespace plauder
