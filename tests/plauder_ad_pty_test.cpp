// The real chat program in a pseudo-terminal reaches its advertisement break
// and gets its chat screen back. The clock runs four times as fast (libfaketime),
// so the minute until the break passes in a quarter of the time.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "chat_screen.h"
#include "pty_terminal.h"

namespace tests {
namespace {

constexpr std::string_view kFakeTime = QUOBBLE_LIBFAKETIME;
constexpr int kSpeedUp = 4;

PtyTerminal::Options sped_up() {
  PtyTerminal::Options options;
  options.env = {{"LD_PRELOAD", std::string(kFakeTime)},
                 {"FAKETIME", "+0 x" + std::to_string(kSpeedUp)},
                 {"SDL_AUDIODRIVER", "dummy"}};
  return options;
}

bool shows_bar(const PtyTerminal& t) {
  return t.row_text(22).find("BLEIB DRAN! - Gleich geht's weiter!") != std::string::npos;
}

int row_starting(const PtyTerminal& t, std::string_view text) {
  for (int row = 20; row >= 2; --row) {
    if (t.row_text(row).starts_with(text)) return row;
  }
  return 0;
}

// A blank's foreground colour cannot be seen (and the renderer does not
// spend bytes on it).
bool same_cell(const PtyCell& a, const PtyCell& b) {
  return a.text == b.text && (a.fg == b.fg || a.text == " ") && a.bg == b.bg &&
         a.blink == b.blink;
}

TEST(PlauderAdBreak, RealProgramReachesTheBreakAndRestoresTheChat) {
  if (kFakeTime.empty()) GTEST_SKIP() << kNoFaketime;
  PtyTerminal term(program_path("plauder"), sped_up());

  ASSERT_TRUE(reach_name_prompt(term, 30)) << term.describe();
  term.send("Hans\r");
  ASSERT_TRUE(term.wait_for_text("   Hallo, Hans!")) << term.describe();
  const auto greeted = std::chrono::steady_clock::now();
  ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) { return row_starting(t, "> ") > 0; }))
      << term.describe();

  term.send("Hallo");
  ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) { return row_starting(t, "> Hallo") > 0; }))
      << term.describe();
  const int typed = row_starting(term, "> Hallo");

  // A break never interrupts typing: it comes with the first Enter after a
  // full minute of chat. Waiting longer than that minute changes nothing.
  const auto minute = std::chrono::milliseconds(60'000 / kSpeedUp + 500);
  std::this_thread::sleep_until(greeted + minute);
  term.pump();

  // The chat as it stands when Enter has been pressed: the echoed line
  // without the input cursor after it.
  std::vector<std::vector<PtyCell>> chat(26);
  for (int row = 1; row <= 25; ++row) {
    for (int c = 1; c <= 80; ++c) chat[row].push_back(term.cell(row, c));
  }
  term.send("\r");
  ASSERT_TRUE(term.wait_for(shows_bar, 60s)) << term.describe();

  // Back: every row above the typed line, the typed line itself, and rows
  // 21-25 (the bar's row included) as they were. Whatever the chat says
  // next goes below the typed line.
  auto restored = [&](const PtyTerminal& t) {
    if (shows_bar(t)) return false;
    if (t.row_text(typed).substr(0, 7) != "> Hallo" ||
        t.row_text(typed).find_first_not_of(' ', 7) != std::string::npos) {
      return false;
    }
    for (int row = 1; row <= 25; ++row) {
      if (row >= typed && row <= 20) continue;
      for (int c = 1; c <= 80; ++c) {
        if (!same_cell(t.cell(row, c), chat[row][c - 1])) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(term.wait_for(restored, 60s)) << term.describe();
}

}  // namespace
}  // namespace tests
