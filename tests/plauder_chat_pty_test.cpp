// The chat of the real program in a pseudo-terminal: a name, a few turns, the
// quit dialog, and the closing screen read back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "chat_screen.h"
#include "pty_terminal.h"

namespace tests {
namespace {

TEST(PlauderChat, ChatsQuitsAndShowsTheClosingScreen) {
  PtyTerminal term(program_path("plauder"));

  // The title runs until a key and then plays out its closing animation;
  // blanks typed meanwhile are trimmed off the name.
  ASSERT_TRUE(reach_name_prompt(term, 120)) << term.describe();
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
  const Dialog dialog = quit_through_dialog(term, 30);
  ASSERT_NE(dialog, Dialog::closed) << "the chat time ran out before the quit dialog asked\n"
                                    << term.describe();
  ASSERT_EQ(dialog, Dialog::yes_no) << term.describe();

  ASSERT_TRUE(term.wait_for(closing_screen)) << term.describe();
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
