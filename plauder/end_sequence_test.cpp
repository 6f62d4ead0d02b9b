#include "end_sequence.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "plauder_test_kit.h"

namespace plauder {
namespace {

using testing::ChatTest;

constexpr int kDot = 250;

// The closing jingle worked out by hand, at the tempo 120 of a chat that
// played no music before: a note of length k lasts 800 / k units, seven
// eighths sounding, the whole parts. A fifth D in octave 2, a pause, two
// short Cs and a quarter D, then a run of 1/40 Ds from octave 0 up to 6 and
// back down, and a closing pause.
const std::vector<platform::Tone> kClosingJingle{
    {294, 140}, {0, 20},   {0, 40},  {262, 35},  {0, 5},  {262, 35},  {0, 5},  {294, 175},
    {0, 25},    {73, 17},  {0, 2},   {147, 17},  {0, 2},  {294, 17},  {0, 2},  {587, 17},
    {0, 2},     {1175, 17}, {0, 2},  {2350, 17}, {0, 2},  {4699, 17}, {0, 2},  {2350, 17},
    {0, 2},     {1175, 17}, {0, 2},  {587, 17},  {0, 2},  {294, 17},  {0, 2},  {147, 17},
    {0, 2},     {73, 17},  {0, 2},   {0, 40}};

TEST_F(ChatTest, ClosingScreenShowsTheMonitorAndItsWords) {
  const auto o = run([&] { end_sequence(p); });
  ASSERT_TRUE(ended_in_closing_screen(o));
  const std::vector<testing::ShownText> cells{
      {4, 25, "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄", 0x0F},
      {5, 25, "╔═══════════════════════════════╗", 0x7F},
      {6, 25, "║ ", 0x7F},
      {14, 56, " ║", 0x7F},
      {15, 25, "╚═══════════════════════════════╝", 0x7F},
      {16, 26, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀", 0x7F},
      {17, 24, "██████████████████████████████████▓", 0x08},
      {18, 24, "███", 0x08},
      {18, 27, "┌┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┬┐", 0x78},
      {18, 57, "█▓", 0x08},
      {19, 24, "███", 0x08},
      {19, 27, "├┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┤", 0x78},
      {19, 57, "█▓", 0x08},
      {20, 27, "├┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┼┤", 0x78},
      {21, 27, "└┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┴┘", 0x78},
      {7, 30, "Sie", 0x0B},
      {7, 34, "sprachen", 0x0B},
      {7, 43, "soeben", 0x0B},
      {7, 50, "mit", 0x0B},
      {9, 39, "einer", 0x0B},
      {11, 33, "Pseudo-Intelligenz", 0x8E},
      {13, 36, "von Trelmond", 0x0B},
      {21, 58, "Version ", 0x08},
      {21, 66, "3", 0x07},  // the version's digit
      {21, 67, ".0", 0x08},
  };
  for (const testing::ShownText& c : cells) EXPECT_TRUE(testing::shows_text(con, c));
  EXPECT_EQ(con.attr_at(18, 27), 0x78);  // the keyboard over the dark bar
  EXPECT_EQ(con.attr_at(21, 66), 0x07);  // the version's digit
  EXPECT_EQ(platform::row_text(con, 1), std::string(80, ' '));
  // The program ends on row 23 in light grey on black.
  EXPECT_EQ(con.cursor_row(), 23);
  EXPECT_EQ(con.cursor_column(), 1);
  EXPECT_EQ(con.foreground(), 7);
  EXPECT_EQ(con.background(), 0);
  EXPECT_TRUE(con.music_settings().background);
  EXPECT_EQ(testing::heard(dev), kClosingJingle);
}

// The dots as they show on the monitor's rows 6-14: light grey, dark grey or
// white on black.
constexpr std::array<int, 9> kDotAttrOfRow{0x07, 0x07, 0x0F, 0x08, 0x07, 0x0F, 0x08, 0x0F, 0x0F};

// Wherever the drift stands, the dots are only on the monitor's black screen,
// at most two a row, in their row's colour, and behind the words.
class DotDrift : public ChatTest, public ::testing::WithParamInterface<double> {};

TEST_P(DotDrift, StaysOnTheEmptyMonitorScreen) {
  const double seconds = GetParam();
  dev.set_time_limit(seconds);
  con.seed_random(seconds);
  run([&] { end_sequence(p); });

  int dots = 0;
  for (int row = 1; row <= platform::kRows; ++row) {
    int in_row = 0;
    for (int column = 1; column <= platform::kColumns; ++column) {
      if (con.char_at(row, column) != kDot) continue;
      ++dots;
      ++in_row;
      ASSERT_TRUE(row >= 6 && row <= 14 && column >= 27 && column <= 55) << row << ":" << column;
      EXPECT_EQ(con.attr_at(row, column), kDotAttrOfRow[static_cast<std::size_t>(row - 6)])
          << row << ":" << column;
    }
    EXPECT_LE(in_row, 2) << row;
  }
  EXPECT_GT(dots, 0);
  // The blanks between the words are black screen the dots may cross.
  EXPECT_EQ(platform::cells_text(con, 7, 30, 3), "Sie");
  EXPECT_EQ(platform::cells_text(con, 7, 34, 8), "sprachen");
  EXPECT_EQ(platform::cells_text(con, 7, 43, 6), "soeben");
  EXPECT_EQ(platform::cells_text(con, 7, 50, 3), "mit");
  EXPECT_EQ(platform::cells_text(con, 9, 39, 5), "einer");
  EXPECT_EQ(platform::cells_text(con, 11, 33, 18), "Pseudo-Intelligenz");
  EXPECT_EQ(platform::cells_text(con, 13, 36, 3), "von");
  EXPECT_EQ(platform::cells_text(con, 13, 40, 8), "Trelmond");
  for (int row = 6; row <= 14; ++row) {
    EXPECT_EQ(platform::cells_text(con, row, 25, 2), "║ ");
    EXPECT_EQ(platform::cells_text(con, row, 56, 2), " ║");
  }
}

INSTANTIATE_TEST_SUITE_P(AfterSeconds, DotDrift,
                         ::testing::Values(0.3, 1.0, 2.5, 4.0, 7.7, 15.0));

// A dot that leaves the monitor's screen on the left comes back at a random
// column 55-74 and is drawn once it reaches column 55, the screen's right
// edge: at once from 55, nineteen steps later from 74.
struct ReentryCase {
  int column;  // the re-entry column drawn
  int steps;   // steps from the dot's last showing at 27 to its first at 55
};

void PrintTo(const ReentryCase& c, std::ostream* os) { *os << "column " << c.column; }

class DotReentry : public ::testing::TestWithParam<ReentryCase> {};

TEST_P(DotReentry, ComesBackBetweenColumns55And74) {
  testing::Rig<Plauder> rig;
  platform::testing::WatchedDevice& dev = rig.dev;
  dev.set_time_limit(5);
  // The first dot of row 6 starts at column 28, the second one beyond the
  // edge at 80; the first dots of the other rows cross the screen meanwhile
  // (so every step draws). Every later draw is the re-entry column.
  std::vector<double> draws{platform::testing::draw(28, 80)};
  draws.resize(9, platform::testing::draw(55, 80));
  draws.resize(18, platform::testing::draw(80, 80));
  draws.resize(200, platform::testing::draw(GetParam().column, 20, 55));
  dev.script_random(draws);
  std::int64_t last_at_27 = -1, first_at_55 = -1;
  dev.watcher = [&](const platform::Screen& screen) {
    const auto tick = static_cast<std::int64_t>(dev.now_seconds() * 18.2 + 1e-6);
    if (first_at_55 >= 0) return;
    if (screen.at(6, 27).ch == kDot) last_at_27 = tick;
    if (screen.at(6, 55).ch == kDot) first_at_55 = tick;
  };
  rig.run([](Plauder& p) { end_sequence(p); });
  ASSERT_GE(last_at_27, 0);
  ASSERT_GE(first_at_55, 0) << "the dot never came back at column 55";
  EXPECT_EQ(first_at_55 - last_at_27, GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(BothEnds, DotReentry,
                         ::testing::Values(ReentryCase{55, 1}, ReentryCase{74, 20}));

// The drift steps once per clock tick also while no dot is on the monitor's
// screen: all dots start beyond its right edge, and the first one reaches
// column 55 after 25 steps.
TEST_F(ChatTest, DriftKeepsItsPaceWhileNoDotIsShown) {
  dev.set_time_limit(4);
  script(std::vector<double>(18, platform::testing::draw(80, 80)));
  double first_shown = 0;
  dev.watcher = [&](const platform::Screen& screen) {
    for (int row = 6; row <= 14 && first_shown == 0; ++row) {
      if (screen.at(row, 55).ch == kDot) first_shown = dev.now_seconds();
    }
  };
  run([&] { end_sequence(p); });
  EXPECT_NEAR(first_shown, 25 / 18.2, 1.5 / 18.2);
}

// The blinking words change phase beside the drift's steps: each phase goes
// out with a step, so that no picture follows another within 10 ms.
TEST_F(ChatTest, ClosingScreenShowsOneUpdatePerStep) {
  dev.pace_frames();
  dev.type_at(20, "x");
  const auto o = run([&] { end_sequence(p); });
  ASSERT_TRUE(ended_in_closing_screen(o));
  const auto& updates = dev.updates_us();
  ASSERT_GT(updates.size(), 19u * 18);  // a step each clock tick
  EXPECT_GE(platform::testing::closest_updates_us(dev), 10'000);
}

TEST_F(ChatTest, ClosingScreenEndsOnAKey) {
  dev.type_at(10, "x");
  const auto o = run([&] { end_sequence(p); });
  EXPECT_TRUE(ended_in_closing_screen(o));
  EXPECT_GE(dev.now_seconds(), 10);
  EXPECT_LT(dev.now_seconds(), 11);
}

TEST_F(ChatTest, ClosingScreenIgnoresKeysTypedBeforeAndEndsAfterAMinute) {
  std::vector<double> breaks;
  dev.set_wall_time(2026, 12, 31, 23, 59, 30);  // the minute runs over midnight
  dev.type_at(0, "abc");
  const auto o = run([&] {
    // An armed advertisement break never interrupts the closing screen.
    con.every_seconds(1, [&] { breaks.push_back(con.elapsed_seconds()); });
    con.timer_on();
    end_sequence(p);
  });
  EXPECT_TRUE(ended_in_closing_screen(o));
  EXPECT_GT(dev.now_seconds(), 60);
  EXPECT_LT(dev.now_seconds(), 62);
  EXPECT_TRUE(breaks.empty());
}

}  // namespace
}  // namespace plauder
