// The chat of the real program in a pseudo-terminal: a name, a few turns, the
// quit dialog, and the closing screen read back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "pty_terminal.h"

namespace tests {
namespace {

constexpr int kChatTop = 2, kChatBottom = 20;

// The lowest row of the chat window that starts with `text`.
std::optional<int> last_row_starting(const PtyTerminal& t, std::string_view text) {
  for (int row = kChatBottom; row >= kChatTop; --row) {
    if (t.row_text(row).starts_with(text)) return row;
  }
  return std::nullopt;
}

// A prompt waiting for a line: nothing after it but the input cursor.
bool is_empty_prompt(const std::string& row) {
  return row.starts_with("> ") && row.find_first_not_of(" _", 2) == std::string::npos;
}

// The line echoed after the prompt, and below it a new empty prompt.
bool answered(const PtyTerminal& t, std::string_view line) {
  const auto echo = last_row_starting(t, std::string("> ") + std::string(line));
  if (!echo) return false;
  for (int row = *echo + 1; row <= kChatBottom; ++row) {
    if (is_empty_prompt(t.row_text(row))) return true;
  }
  return false;
}

bool closing_screen(const PtyTerminal& t) {
  return t.row_text(11).find("Pseudo-Intelligenz") != std::string::npos;
}

// What the quit dialog did with the line `line`.
enum class Dialog { pending, yes_no, no_only, not_yet, closed };

Dialog dialog_after(const PtyTerminal& t, std::string_view line) {
  if (closing_screen(t)) return Dialog::closed;
  const auto echo = last_row_starting(t, std::string("> ") + std::string(line));
  if (!echo) return Dialog::pending;
  for (int row = *echo + 1; row <= kChatBottom; ++row) {
    const std::string text = t.row_text(row);
    if (text.find("(J/N)") != std::string::npos) return Dialog::yes_no;
    if (text.find("[N]ee") != std::string::npos) return Dialog::no_only;
    if (is_empty_prompt(text)) return Dialog::not_yet;
  }
  return Dialog::pending;
}

TEST(PlauderChat, ChatsQuitsAndShowsTheClosingScreen) {
  PtyTerminal term(program_path("plauder"));

  // The title runs until a key and then plays out its closing animation;
  // blanks typed meanwhile are trimmed off the name.
  bool name_prompt = false;
  for (int i = 0; i < 120 && !name_prompt; ++i) {
    term.send(" ");
    name_prompt = term.wait_for_text("Dein Name >", 1s);
  }
  ASSERT_TRUE(name_prompt) << term.describe();
  term.send("Hans\r");
  ASSERT_TRUE(term.wait_for_text("   Hallo, Hans!")) << term.describe();
  ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) {
    return last_row_starting(t, "> ").has_value();
  })) << term.describe();

  // Alt+x on the way (Esc and x at once) leaves the line as it was.
  term.send("Wo bist\x1bx du?\r");
  ASSERT_TRUE(term.wait_for([&](const PtyTerminal& t) { return answered(t, "Wo bist du?"); }))
      << term.describe();
  for (std::string_view line : {"Wie ist das Wetter?", "Computer"}) {
    term.send(std::string(line) + "\r");
    ASSERT_TRUE(term.wait_for([&](const PtyTerminal& t) { return answered(t, line); }))
        << line << "\n"
        << term.describe();
  }
  EXPECT_TRUE(term.contains("Ich finde das Wetter im Moment sehr schön.")) << term.describe();

  // The quit dialog asks one of its questions or says it is too early; try
  // again until it asks the yes/no question, and answer J. (Two thirds of
  // the tries ask it; the tries take a few seconds, the chat time at least
  // 30, so the time runs out first only on a machine that stalls.)
  bool closed = false;
  for (int attempt = 1; attempt <= 30 && !closed; ++attempt) {
    const std::string line = "ende " + std::to_string(attempt);
    term.send(line + "\r");
    Dialog dialog = Dialog::pending;
    ASSERT_TRUE(term.wait_for([&](const PtyTerminal& t) {
      dialog = dialog_after(t, line);
      return dialog != Dialog::pending;
    })) << term.describe();
    switch (dialog) {
      case Dialog::yes_no:
        term.send("j");
        closed = true;
        break;
      case Dialog::no_only:
        term.send("n");
        ASSERT_TRUE(term.wait_for([&](const PtyTerminal& t) {
          return dialog_after(t, line) == Dialog::not_yet;
        })) << term.describe();
        break;
      case Dialog::closed:
        FAIL() << "the chat time ran out before the quit dialog asked\n" << term.describe();
      default:
        break;
    }
  }
  ASSERT_TRUE(closed) << term.describe();

  ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) {
    return closing_screen(t) && t.row_text(21).find("Version 3.0") != std::string::npos;
  })) << term.describe();
  // 24 blanks, then the frame of 33 three-byte characters.
  EXPECT_EQ(term.row_text(5).substr(24, 33 * 3), "╔═══════════════════════════════╗")
      << term.describe();
  EXPECT_NE(term.row_text(7).find("Sie"), std::string::npos);
  EXPECT_NE(term.row_text(7).find("sprachen"), std::string::npos);
  EXPECT_NE(term.row_text(9).find("einer"), std::string::npos);
  EXPECT_NE(term.row_text(13).find("von"), std::string::npos);  // dots cross the blanks
  EXPECT_NE(term.row_text(13).find("Trelmond"), std::string::npos);

  // A key ends it; one typed before the drift has begun is thrown away.
  std::optional<int> status;
  for (int i = 0; i < 30 && !status; ++i) {
    term.send("x");
    status = term.wait_exit(1s);
  }
  EXPECT_EQ(status, 0) << term.describe();
  // The last picture stays as it was, its blinking line shown, and the
  // shell's prompt comes below it.
  EXPECT_TRUE(closing_screen(term)) << term.describe();
  EXPECT_NE(term.row_text(21).find("Version 3.0"), std::string::npos) << term.describe();
  EXPECT_EQ(term.cursor_row(), 23);
  EXPECT_EQ(term.cursor_column(), 1);
}

}  // namespace
}  // namespace tests
