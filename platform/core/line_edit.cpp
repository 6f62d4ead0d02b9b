/*
 * Applies one key to the text and cursor: extended keys are settled in the switch, one-byte keys
 * after it, and each path leaves the cursor within 0 .. text.size().
 */
#include "line_edit.h"

#include "console.h"

namespace platform {

bool LineEdit::apply(std::string_view key, std::size_t max_length) {
  const std::size_t before = cursor;
  if (is_extended_key(key)) {
    switch (key_code(key)) {
      case scan::left: cursor -= cursor > 0 ? 1 : 0; break;
      case scan::right: cursor += cursor < text.size() ? 1 : 0; break;
      case scan::home: cursor = 0; break;
      case scan::end: cursor = text.size(); break;
      case scan::del:
        if (cursor >= text.size()) return false;
        text.erase(cursor, 1);
        return true;
      default: return false;
    }
    // Left at 0 and Right at the end leave the cursor alone and so report false.
    return cursor != before;
  }
  const std::uint8_t code = key_code(key);
  if (code == key::backspace) {
    if (cursor == 0) return false;
    text.erase(--cursor, 1);
    return true;
  }
  if (code == key::escape) {
    const bool changed = !text.empty() || cursor != 0;
    text.clear();
    cursor = 0;
    return changed;
  }
  // Tested after Backspace and Esc, so a full line can still be shortened.
  if (code < 32 || code == key::del || text.size() >= max_length) return false;
  text.insert(cursor++, 1, static_cast<char>(code));
  return true;
}

}  // namespace platform
