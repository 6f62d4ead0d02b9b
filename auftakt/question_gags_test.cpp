#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "auftakt_test_kit.h"

namespace auftakt {
namespace {

using platform::testing::draw;
using namespace auftakt::testing;

constexpr double draw_digit(int digit) { return draw(digit, 10, 0); }

const Rows kWellDone{kBlankRow, "             GUT GEMACHT!              ", kBlankRow};

std::vector<TimedKey> one_a_second(int count) {
  std::vector<TimedKey> keys;
  for (int i = 0; i < count; ++i) keys.push_back({1.0 + i, "x"});
  return keys;
}

// What each question shows while it waits for its first key, row by row
// and in its colours (the attribute of each row's middle cell).
TEST(QuestionGags, EachQuestionWaitsInItsColours) {
  struct Case {
    const char* name;
    Gag gag;
    Rows rows;
    std::array<int, 3> attrs;
  };
  const std::vector<Case> cases{
      {"code guess", code_guess,
       {"  Geben Sie nun bitte den einstelligen ", "     Zahlen-Code ein (10 Versuche):    ",
        "  ░▒▓██████████████████████████████▓▒░ "},
       {0x70, 0x70, 0x71}},
      {"press any key", press_any_key,
       {kBlankRow, "      Weiter mit beliebiger Taste      ", kBlankRow}, {0x70, 0x70, 0x70}},
      {"start question", start_question,
       {"       Wollen Sie Mister Quobble       ", "        allen Ernstes starten ?        ",
        "                 (J/N)                 "},
       {0x70, 0x70, 0x70}},
      {"VGA question", vga_question,
       {"  Soll das Programm im hochauflösenden ", "      VGA-Modus gestartet werden?      ",
        "                 (J/N)                 "},
       {0x70, 0x70, 0x70}},
      // The choices in magenta and white.
      {"survey", survey,
       {" Kurze Umfrage: Was finden Sie besser? ", " (W)inPaar, (S)pace Quest              ",
        "                 oder (M)ister Quobble "},
       {0x70, 0x75, 0x7F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig<Auftakt> rig;
    rig.dev.set_time_limit(5);
    const GagRun run = run_in_box(rig, c.gag);
    EXPECT_FALSE(run.returned);
    EXPECT_EQ(run.rows, c.rows);
    EXPECT_EQ(run.middle_attrs, c.attrs);
  }
}

// The right code's jingle, worked out by hand: C, E, G and the C above in
// the fifth and sixth octave, 1/60 notes, staccato (left by the opening
// jingle), each sounding 9 units of its 12 and silent for the rest.
TEST(QuestionGags, RightCodePlaysTheRisingChordStaccato) {
  Rig<Auftakt> rig;
  rig.dev.script_random({draw_digit(7)});
  const GagRun run = run_in_box(rig, code_guess, {{1, "7"}});
  ASSERT_TRUE(run.returned);
  const std::vector<platform::Tone> chord{{2093, 9}, {0, 3}, {2637, 9}, {0, 3},
                                          {3136, 9}, {0, 3}, {4186, 9}, {0, 3}};
  EXPECT_EQ(run.tones, chord);
}

// The bars of the code guess, read while they show.
TEST(QuestionGags, CodeGuessShowsEachAnswerOnTheBar) {
  Rig<Auftakt> rig;
  rig.dev.script_random({draw_digit(3)});
  std::vector<Sighting> bars;
  watch_row(rig, bars, 12, 22, 39, 37);
  run_in_box(rig, code_guess, {{1, "4"}, {4, "3"}});
  const std::vector<std::pair<std::string, int>> expected{
      {"  ░▒▓██████████████████████████████▓▒░ ", 0x71},
      // "Incorrect" blinks light red on red, "Correct" light cyan on blue.
      {"  ░▒▓███████│Incorrect Code│███████▓▒░ ", 0x80 | 0x4C},
      {"  ░▒▓██████████████████████████████▓▒░ ", 0x71},
      {"  ░▒▓████████│Correct Code│████████▓▒░ ", 0x80 | 0x1B},
  };
  // The first sighting is the row before the box.
  ASSERT_EQ(bars.size(), expected.size() + 1);
  bars.erase(bars.begin());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(bars[i].text, expected[i].first) << i;
    EXPECT_EQ(bars[i].attr, expected[i].second) << i;
  }
}

// Each message waits for its own key press; without one it moves on after
// an hour.
TEST(QuestionGags, PressAnyKeyMovesOnAfterAnHourWithoutAKey) {
  Rig<Auftakt> rig;
  rig.dev.set_time_limit(2 * 3600);
  const GagRun run = run_in_box(rig, press_any_key, one_a_second(6));
  ASSERT_TRUE(run.returned);
  EXPECT_EQ(run.rows, kWellDone);
  EXPECT_NEAR(run.seconds, 6 + 3600 + 1, 0.25);
}

TEST(QuestionGags, PressAnyKeyRecoloursOnlyTheText) {
  Rig<Auftakt> rig;
  std::vector<Sighting> messages;
  watch_row(rig, messages, 11, 22, 39, 30);
  run_in_box(rig, press_any_key, one_a_second(7));
  ASSERT_EQ(messages.size(), 9u);  // empty box, the prompt, seven messages
  EXPECT_EQ(messages[1].text, "      Weiter mit beliebiger Taste      ");
  EXPECT_EQ(messages[2].text, "  Betätigen Sie eine beliebige Taste!  ");
  // Blue on grey first; then only the foreground changes.
  const std::vector<int> attrs{0x71, 0x76, 0x7F, 0x74, 0x7B, 0x75, 0x70};
  for (std::size_t i = 0; i < attrs.size(); ++i) EXPECT_EQ(messages[2 + i].attr, attrs[i]) << i;
  // Each message waits for its own key, typed a second apart.
  for (std::size_t i = 3; i < messages.size(); ++i) {
    EXPECT_NEAR(messages[i].at - messages[i - 1].at, 1.0, 0.25) << i;
  }
  // The shadow beside the row stays.
  EXPECT_EQ(rig.cells(11, 61, 2), " █");
  EXPECT_EQ(rig.con().attr_at(11, 62), 0x08);
}

}  // namespace
}  // namespace auftakt
