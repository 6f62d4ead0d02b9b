#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "gag_run_test_kit.h"

namespace auftakt {
namespace {

using platform::extended_key;
using platform::testing::draw;
using namespace auftakt::testing;

constexpr double draw_digit(int digit) { return draw(digit, 10, 0); }

const std::string kBlank(39, ' ');
const Rows kCodeQuestion{"  Geben Sie nun bitte den einstelligen ",
                         "     Zahlen-Code ein (10 Versuche):    ",
                         "  ░▒▓████████│Correct Code│████████▓▒░ "};
const Rows kAccessDenied{"      Sie sind nicht legitimiert,      ",
                         "     dieses Programm zu benutzen -     ",
                         "          Zugriff verweigert!          "};
const Rows kWellDone{kBlank, "             GUT GEMACHT!              ", kBlank};
const Rows kStartQuestion{"       Wollen Sie Mister Quobble       ",
                          "        allen Ernstes starten ?        ",
                          "                 (J/N)                 "};

constexpr int kBlackOnGrey = 0x70, kLightRedOnRed = 0x4C;

// Nine wrong guesses, each with a right one typed while "Incorrect Code"
// shows, then the right guess as the tenth try.
std::vector<TimedKey> right_guesses_during_failure_bars() {
  std::vector<TimedKey> keys;
  for (int i = 0; i < 9; ++i) {
    keys.push_back({1.0 + 4 * i, "1"});
    keys.push_back({2.0 + 4 * i, "5"});
  }
  keys.push_back({37.0, "5"});
  return keys;
}

std::vector<TimedKey> every_three_seconds(const std::string& key, int count) {
  std::vector<TimedKey> keys;
  for (int i = 0; i < count; ++i) keys.push_back({1.0 + 3 * i, key});
  return keys;
}

std::vector<TimedKey> one_a_second(int count, double from = 1.0) {
  std::vector<TimedKey> keys;
  for (int i = 0; i < count; ++i) keys.push_back({from + i, "x"});
  return keys;
}

struct OutcomeCase {
  const char* name;
  Gag gag;
  std::vector<double> draws;
  std::vector<TimedKey> keys;
  bool refused, waited;
  Rows rows;
  int text_attr;
  double seconds;
  std::string pending = "";
};

TEST(QuestionGags, EachRunsToItsOutcome) {
  std::vector<TimedKey> burst_then_six = one_a_second(6, 3.0);
  burst_then_six.insert(burst_then_six.begin(), {1.0, "abc"});

  const std::vector<OutcomeCase> cases{
      {"code guessed at once", code_guess, {draw_digit(7)}, {{1, "7"}}, false, true,
       kCodeQuestion, kBlackOnGrey, 4},
      {"a letter is the guess 0", code_guess, {draw_digit(0)}, {{1, "x"}}, false, true,
       kCodeQuestion, kBlackOnGrey, 4},
      {"an extended key is the guess 0", code_guess, {draw_digit(0)},
       {{1, extended_key(platform::scan::up)}}, false, true, kCodeQuestion, kBlackOnGrey, 4},
      {"a letter is wrong unless the code is 0", code_guess, {draw_digit(9)},
       every_three_seconds("x", 10), true, true, kAccessDenied, kLightRedOnRed, 30},
      {"ten wrong guesses", code_guess, {draw_digit(5)}, every_three_seconds("1", 10), true,
       true, kAccessDenied, kLightRedOnRed, 30},
      {"keys during the failure bar are no tries", code_guess, {draw_digit(5)},
       right_guesses_during_failure_bars(), false, true, kCodeQuestion, kBlackOnGrey, 40},
      {"a guess after the tenth try is not read", code_guess, {draw_digit(5)},
       [] {
         auto keys = every_three_seconds("1", 10);
         keys.push_back({40, "5"});
         return keys;
       }(),
       true, true, kAccessDenied, kLightRedOnRed, 30},

      {"seven key presses", press_any_key, {}, one_a_second(7), false, true, kWellDone,
       kBlackOnGrey, 8},
      {"keys typed ahead are discarded", press_any_key, {}, burst_then_six, false, true,
       kWellDone, kBlackOnGrey, 9},

      {"start: n refuses", start_question, {}, {{1, "n"}}, true, true, kStartQuestion,
       kBlackOnGrey, 1},
      {"start: N refuses", start_question, {}, {{1, "N"}}, true, true, kStartQuestion,
       kBlackOnGrey, 1},
      {"start: j goes on", start_question, {}, {{1, "j"}}, false, true, kStartQuestion,
       kBlackOnGrey, 1},
      {"start: Enter goes on", start_question, {}, {{1, "\r"}}, false, true, kStartQuestion,
       kBlackOnGrey, 1},
      {"start: Esc goes on", start_question, {}, {{1, "\x1b"}}, false, true, kStartQuestion,
       kBlackOnGrey, 1},
      {"start: an extended key goes on", start_question, {},
       {{1, extended_key(platform::scan::del)}}, false, true, kStartQuestion, kBlackOnGrey, 1},
      {"start: only the first key is read", start_question, {}, {{1, "jn"}}, false, true,
       kStartQuestion, kBlackOnGrey, 1, "n"},

      {"VGA: j refuses after other keys", vga_question, {},
       {{1, "x"}, {2, extended_key(platform::scan::up)}, {3, "\r"}, {4, "j"}}, true, false,
       Rows{"      Sorry, Mister Quobble läuft      ", " nur im Textmodus - Ihre Konfiguration ",
            "     kann nicht akzeptiert werden.     "},
       kBlackOnGrey, 4},
      {"VGA: N goes on with the closing pause", vga_question, {}, {{1, "N"}}, false, false,
       Rows{"      Dann bleiben wir also ruhig      ", "    im Textmodus... auch ganz nett!    ",
            kBlank},
       kBlackOnGrey, 1},

      {"survey: W", survey, {}, {{1, "q"}, {2, "1"}, {3, "w"}}, true, false,
       Rows{" Obwohl WinPaar ein Trelmond-Spiel     ", " ist, fühlt sich Mister Quobble jetzt  ",
            " doch etwas beleidigt... und tschüs!   "},
       kLightRedOnRed, 3},
      {"survey: S", survey, {}, {{1, "S"}}, true, false,
       Rows{" Space Quest ist zwar nicht schlecht,  ", " aber leider kein Trelmond-Programm... ",
            "                        ...und tschüs! "},
       kLightRedOnRed, 1},
      {"survey: m", survey, {}, {{1, "m"}}, true, false,
       Rows{"   Pech gehabt: Mister Quobble hält    ", "  überhaupt nichts von Schmeichlern!   ",
            "            ...und tschüs!             "},
       kLightRedOnRed, 1},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig<Auftakt> rig;
    rig.dev.script_random(c.draws);
    const GagRun run = run_in_box(rig, c.gag, c.keys);
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.refused, c.refused);
    EXPECT_EQ(run.waited, c.waited);
    EXPECT_EQ(run.rows, c.rows);
    EXPECT_EQ(run.text_attr, c.text_attr);
    EXPECT_NEAR(run.seconds, c.seconds, 0.25);
    EXPECT_EQ(run.pending, c.pending);
  }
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
