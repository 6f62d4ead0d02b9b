#include "quobble.h"

#include <gtest/gtest.h>

#include <string>


#include "quobble_test_kit.h"
namespace quobble {
namespace {

using namespace quobble::testing;

// A screen left by an earlier program: a text on row 25.
platform::Screen earlier_screen() {
  platform::Screen screen;
  const std::string text = "$ ./quobble";
  for (std::size_t i = 0; i < text.size(); ++i)
    screen.at(25, static_cast<int>(i + 1)).ch = static_cast<std::uint8_t>(text[i]);
  return screen;
}

TEST(MainSequence, QuobbleAtThePromptStartsTheGagProgramOverTheBootScreen) {
  Rig<Quobble> rig;
  rig.dev.inherit_screen(earlier_screen());
  rig.dev.type_at(60, "quobble\r");
  const auto outcome = rig.run([](Quobble& q) { main_sequence(q); });
  EXPECT_EQ(outcome.exit.kind, VirtualExit::Kind::started);
  EXPECT_EQ(outcome.exit.program, "auftakt");
  const platform::Screen& left = rig.dev.last_screen();
  // Rows 1-24 are blue around the frame; row 25 keeps the earlier text.
  EXPECT_EQ(left.at(1, 1).attr, attr_of(colour::light_grey, colour::blue));
  EXPECT_EQ(left.at(24, 80).attr, attr_of(colour::light_grey, colour::blue));
  EXPECT_EQ(platform::testing::frame_text(left, 25, 1, 11), "$ ./quobble");
  EXPECT_EQ(platform::testing::frame_text(left, 22, 7, 11), "C:\\>quobble");
}

// Waiting at the prompt costs nothing: from the moment it shows until the
// first key the program never wakes.
TEST(MainSequence, ThePromptSleepsUntilTheFirstKey) {
  Rig<Quobble> rig;
  rig.dev.type_at(60, "quobble\r");
  double prompt_at = -1;
  rig.dev.watcher = [&](const platform::Screen& screen) {
    for (int row = 1; row <= platform::kRows && prompt_at < 0; ++row) {
      if (platform::testing::frame_text(screen, row, 7, 4) == "C:\\>") prompt_at = rig.dev.now_seconds();
    }
  };
  EXPECT_EQ(rig.run([](Quobble& q) { main_sequence(q); }).exit.kind, VirtualExit::Kind::started);
  ASSERT_GT(prompt_at, 0);
  ASSERT_LT(prompt_at, 59);
  EXPECT_EQ(rig.dev.wake_ups_between(prompt_at + 0.5, 60), 0);
  EXPECT_GT(rig.dev.wake_ups_between(0, prompt_at), 0);  // the boot does wake
}

TEST(MainSequence, ExitTurnsTheWholeScreenBlackAndEnds) {
  Rig<Quobble> rig;
  rig.dev.inherit_screen(earlier_screen());
  rig.dev.type_at(60, "EXIT\r");
  const auto outcome = rig.run([](Quobble& q) { main_sequence(q); });
  EXPECT_EQ(outcome.exit.kind, VirtualExit::Kind::ended);
  const platform::Screen& left = rig.dev.last_screen();
  for (int row = 1; row <= platform::kRows; ++row) {
    for (int column = 1; column <= platform::kColumns; ++column) {
      ASSERT_EQ(left.at(row, column), (platform::Cell{32, 0x07})) << row << "," << column;
    }
  }
}

}  // namespace
}  // namespace quobble
