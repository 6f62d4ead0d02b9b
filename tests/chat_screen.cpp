/*
 * Reads the chat purely from the terminal's rows and drives it by sending keys. A typed line is
 * located by its echo, "> " plus the line, and what stands below that echo counts as the program's
 * reaction. quit_through_dialog repeats this cycle, sending a line and letting dialog_after
 * classify each new screen until something other than pending appears.
 */
#include "chat_screen.h"

namespace tests {

std::optional<int> last_row_starting(const PtyTerminal& t, std::string_view text) {
  for (int row = kChatBottom; row >= kChatTop; --row) {
    if (t.row_text(row).starts_with(text)) return row;
  }
  return std::nullopt;
}

// Underscores pass as the cursor: "> _" is empty, "> a_" is not.
bool is_empty_prompt(const std::string& row) {
  return row.starts_with("> ") && row.find_first_not_of(" _", 2) == std::string::npos;
}

// The echo matches as a prefix, so "ende 1" would also find "> ende 12".
bool answered(const PtyTerminal& t, std::string_view line) {
  const auto echo = last_row_starting(t, std::string("> ") + std::string(line));
  if (!echo) return false;
  for (int row = *echo + 1; row <= kChatBottom; ++row) {
    if (is_empty_prompt(t.row_text(row))) return true;
  }
  return false;
}

bool reach_name_prompt(PtyTerminal& term, int attempts, std::string_view key) {
  for (int i = 0; i < attempts; ++i) {
    term.send(key);
    if (term.wait_for_text("Dein Name >", 1s)) return true;
  }
  return false;
}

bool closing_screen(const PtyTerminal& t) {
  return t.row_text(11).find("Pseudo-Intelligenz") != std::string::npos &&
         t.row_text(21).find("Version 3.0") != std::string::npos;
}

Dialog dialog_after(const PtyTerminal& t, std::string_view line) {
  if (closing_screen(t)) return Dialog::closed;
  const auto echo = last_row_starting(t, std::string("> ") + std::string(line));
  if (!echo) return Dialog::pending;
  // The first matching row decides, so a question standing above a prompt wins over it.
  for (int row = *echo + 1; row <= kChatBottom; ++row) {
    const std::string text = t.row_text(row);
    if (text.find("(J/N)") != std::string::npos) return Dialog::yes_no;
    if (text.find("[N]ee") != std::string::npos) return Dialog::no_only;
    if (is_empty_prompt(text)) return Dialog::not_yet;
  }
  return Dialog::pending;
}

Dialog quit_through_dialog(PtyTerminal& term, int attempts, std::chrono::milliseconds timeout) {
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    // The number keeps an earlier attempt's echo from being taken for this one.
    const std::string line = "ende " + std::to_string(attempt);
    term.send(line + "\r");
    Dialog dialog = Dialog::pending;
    const bool changed = term.wait_for(
        [&](const PtyTerminal& t) {
          dialog = dialog_after(t, line);
          return dialog != Dialog::pending;
        },
        timeout);
    if (!changed || dialog == Dialog::closed) return dialog;
    if (dialog == Dialog::yes_no) {
      term.send("j");
      return Dialog::yes_no;
    }
    if (dialog == Dialog::no_only) {
      term.send("n");
      // A "[N]ee" still standing above the new prompt keeps this waiting, so the next line isn't
      // typed into the open question.
      if (!term.wait_for(
              [&](const PtyTerminal& t) { return dialog_after(t, line) == Dialog::not_yet; },
              timeout)) {
        return Dialog::pending;
      }
    }
  }
  return Dialog::not_yet;
}

}  // namespace tests
