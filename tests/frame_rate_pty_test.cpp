// The real chat program's title animation in a pseudo-terminal: however many
// writes a pass makes, the terminal gets at most about 60 frames a second.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "pty_terminal.h"

namespace tests {
namespace {

std::size_t count_of(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

TEST(FrameRate, TitleAnimationSendsAtMostSixtyFramesASecond) {
  PtyTerminal term(program_path("plauder"));
  ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) {
    return t.cell(8, 1).text == "█" && t.cell(8, 1).fg != 0x0000AA;
  })) << term.describe();
  const std::size_t before = term.output().size();
  const auto start = std::chrono::steady_clock::now();
  // Count the frames that arrive in two seconds of animation.
  while (std::chrono::steady_clock::now() - start < 2s) term.pump(50ms);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::size_t frames = count_of(std::string_view(term.output()).substr(before), "\x1b[?2026h");
  EXPECT_GT(frames, 0u) << "the animation stopped";
  EXPECT_LE(static_cast<double>(frames), 62.0 * seconds + 2) << frames << " frames";
}

}  // namespace
}  // namespace tests
