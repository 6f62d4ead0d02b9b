// The opening of the real chat program in a pseudo-terminal: the title
// screen until a key, the name prompt, and the greeting read back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "maker.h"
#include "chat_screen.h"
#include "pty_terminal.h"

namespace tests {
namespace {

constexpr std::uint32_t kBlue = 0x0000AA;

TEST(PlauderOpening, TitleNamePromptAndGreeting) {
  PtyTerminal term(program_path("plauder"));

  // The logo builds in blue; once its block letters change colour the
  // animation runs and waits for a key.
  ASSERT_TRUE(term.wait_for_text("Version 3.00")) << term.describe();
  ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) {
    const PtyCell q = t.cell(8, 1);
    return q.text == "█" && q.fg != kBlue;
  })) << term.describe();
  term.send("x");

  ASSERT_TRUE(term.wait_for_text("Dein Name >", 90s)) << term.describe();
  EXPECT_NE(term.row_text(1).find("» Mister Quobble «"), std::string::npos) << term.describe();
  EXPECT_NE(term.row_text(22).find(std::string(platform::kWebAddress)), std::string::npos)
      << term.describe();
  term.send("  Hans Meier\r");

  ASSERT_TRUE(term.wait_for_row(7, "   Hallo, Hans!")) << term.describe();
  ASSERT_TRUE(term.wait_for_row(10, "   wenn du aufhören willst. Los geht's!")) << term.describe();
  EXPECT_TRUE(term.row_text(8).starts_with("   Ich bin Quobble, Zorbi Quobble. Wenn du Lust hast,"))
      << term.describe();
}

// A pasted novel fills the name field and is dropped past it, without a
// redraw for every key it drops.
TEST(PlauderOpening, LongPasteIntoTheNamePrompt) {
  PtyTerminal term(program_path("plauder"));
  ASSERT_TRUE(reach_name_prompt(term, 120, "x")) << term.describe();
  std::string paste;
  while (paste.size() < 64 * 1024) paste += "Hans";
  const auto start = std::chrono::steady_clock::now();
  term.send(paste + "\r");
  EXPECT_TRUE(term.wait_for_row(7, "   Hallo, HansHans", 10s)) << term.describe();
  RecordProperty("paste_to_greeting_ms",
                 std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count()));
}

}  // namespace
}  // namespace tests
