// The editing of one line of input, apart from its drawing: the text and the
// cursor, and what each editing key does to them. The fields of the programs
// share these keys; which characters a field takes, how long it may grow,
// what ends it and how it shows are each field's own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

struct LineEdit {
  std::string text;         // code page 437 codes, one per character
  std::size_t cursor = 0;   // the insert position, 0 .. text.size()

  // Applies one key in poll_key's form: Left, Right, Home and End move the
  // cursor, Backspace erases the character before it and Del the one under
  // it, Esc empties the line, and a character (code 32 and up, but not the
  // Delete key's 127) goes in at the cursor while the line is shorter than
  // `max_length`. Returns whether the text or the cursor changed; Enter, the
  // other control keys and the other extended keys change nothing.
  bool apply(std::string_view key, std::size_t max_length);
};

}  // namespace platform
