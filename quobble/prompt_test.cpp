#include "prompt.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "maker.h"
#include "quobble.h"
#include "quobble_test_kit.h"
#include "window.h"

namespace quobble {
namespace {

using namespace quobble::testing;

using Keys = std::vector<std::pair<double, std::string>>;

// Draws at the very ends of the range that gives `value` out of `count`: a
// draw from a range of another size lands on a neighbour.
constexpr double lowest(int value, int count) { return (value - 1 + 0.001) / count; }
constexpr double highest(int value, int count) { return (value - 0.001) / count; }

// The prompt on a cleared area, fed `keys` (each at its time) and `draws`.
struct Prompt {
  Rig<Quobble> rig;
  Rig<Quobble>::Outcome outcome;

  Prompt(const Keys& keys, std::vector<double> draws = {}) {
    rig.dev.set_wall_time(2026, 12, 22, 14, 5, 8.8);
    for (const auto& [at, key] : keys) rig.dev.key_at(at, key);
    rig.dev.script_random(std::move(draws));
    outcome = rig.run([](Quobble& q) {
      area_clear(q);
      run_prompt(q);
    });
  }

  std::vector<std::string> lines(int count, int from = kAreaTop) {
    return area_lines(rig, count, from);
  }
};

using Lines = std::vector<std::string>;

struct CommandCase {
  const char* name;
  std::string typed;
  std::vector<double> draws;
  Lines answer;  // the lines between the echo and the next prompt
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class Command : public ::testing::TestWithParam<CommandCase> {};

TEST_P(Command, AnswersInTheAreaAndPromptsBelow) {
  const CommandCase& c = GetParam();
  Prompt prompt({{0.5, c.typed + "\r"}, {3.0, "exit\r"}}, c.draws);
  EXPECT_TRUE(prompt.outcome.returned);
  std::string echo = "C:\\>" + c.typed;
  echo.erase(echo.find_last_not_of(' ') + 1);
  Lines expected{echo};
  expected.insert(expected.end(), c.answer.begin(), c.answer.end());
  expected.push_back("C:\\>exit");
  expected.push_back("");
  EXPECT_EQ(prompt.lines(static_cast<int>(expected.size())), expected);
}

const Lines kNotFound{"Befehl oder Dateiname nicht gefunden", ""};

INSTANTIATE_TEST_SUITE_P(
    Commands, Command,
    ::testing::Values(
        CommandCase{"Dir", " dir ", {}, {"Keine interessanten Sachen vorhanden", ""}},
        CommandCase{"Ver", "VER", {}, {"", "QUOBBLE-DOS Version 1.00", ""}},
        CommandCase{"TimeFromTheClock",
                    "time",
                    {},
                    {"Gegenwärtige Uhrzeit: 14:05:09", "Manuelle Änderung nicht möglich", ""}},
        CommandCase{"DateFromTheClock",
                    "  Date",
                    {},
                    {"Gegenwärtiges Datum: 12-22-2026", "Manuelle Änderung nicht möglich", ""}},
        CommandCase{"WinWithoutAnEmptyLine", "win", {}, {"Keine Chance. Windows zurzeit nicht möglich"}},
        CommandCase{"DirWithAnArgument", "DIR X", {lowest(2, 20)}, kNotFound},
        CommandCase{"Cd", "cd", {draw(20, 20)}, kNotFound},
        CommandCase{"FormatWithTwoBlanks", "FORMAT  C:", {draw(7, 20)}, kNotFound},
        CommandCase{"EmptyLineMostly", "", {lowest(3, 40)}, {}},
        CommandCase{"BlanksOnlyMostly", "   ", {draw(40, 40)}, {}},
        CommandCase{"EmptyLineFace",
                    "",
                    {highest(1, 40)},
                    {"▄▄▄▄▄▄▄▄▄▄▄", "█ (ô)─(ô) █", "█   . .   █", "█  >───<  █", "▀▀▀▀▀▀▀▀▀▀▀"}},
        CommandCase{"EmptyLineWebAddress",
                    " ",
                    {lowest(2, 40)},
                    {"Langeweile muss nicht sein: " + std::string(platform::kWebAddress), ""}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Prompt, QuobbleInAnyCaseStartsTheGagProgram) {
  Prompt prompt({{0.5, "  quoBBle \r"}});
  EXPECT_FALSE(prompt.outcome.returned);
  EXPECT_EQ(prompt.outcome.exit.kind, VirtualExit::Kind::started);
  EXPECT_EQ(prompt.outcome.exit.program, "auftakt");
  EXPECT_EQ(prompt.lines(2), (Lines{"C:\\>  quoBBle", ""}));
}

TEST(Prompt, ClsClearsTheAreaAndTheNextPromptIsAtItsTop) {
  Prompt prompt({{0.5, "ver\r"}, {1.0, "cls\r"}, {1.5, "Exit\r"}});
  EXPECT_TRUE(prompt.outcome.returned);
  EXPECT_EQ(prompt.lines(2), (Lines{"C:\\>Exit", ""}));
}

TEST(Prompt, AFullLineIsEchoedAsSixtyEightCharacters) {
  const std::string full(64, 'x');
  Prompt prompt({{0.5, full + "y\r"}, {2.0, "exit\r"}}, {draw(5, 20)});
  EXPECT_EQ(prompt.lines(1), (Lines{"C:\\>" + full}));
  EXPECT_EQ(prompt.rig.cells(4, 7, 4), "Befe");
}

TEST(Prompt, TheAreaScrollsOnceThePromptReachesItsBottom) {
  Keys keys;
  for (int i = 0; i < 12; ++i) keys.push_back({0.5 + i * 0.5, "dir\r"});
  keys.push_back({10.0, "exit\r"});
  Prompt prompt(keys);
  // 12 x 3 lines and the last echo: 37 lines, the last 20 of them on rows
  // 3-22 and row 23 blank.
  EXPECT_EQ(prompt.lines(3, 20),
            (Lines{"Keine interessanten Sachen vorhanden", "", "C:\\>exit"}));
  EXPECT_EQ(prompt.lines(1, 23), (Lines{""}));
  EXPECT_EQ(prompt.rig.program().area_row, 23);
}

TEST(Prompt, TheUnknownCommandTuneTurnsLaterSoundToBackgroundStaccato) {
  Prompt prompt({{0.5, "hilfe\r"}, {3.0, "exit\r"}}, {highest(1, 20)});
  EXPECT_EQ(prompt.lines(6),
            (Lines{"C:\\>hilfe",
                   "▄▄▄▄ ▄▄ ▄▄ ▄▄ ▄ ▄ ▄   ▄▄▄ ▄ ▄▄ ▄ ▄ ▄▄▄  ▄▄  ▄▄ ▄▄ ▄ ▄ ▄▄▄ ▄▄  ▄▄ ▄▄▄",
                   "█ ▄█ █▄ █▄ █▄ █▄█ █   █ █ ▄ █  █▄█  █   █   █▄ █▄ █ █ █ █ █ █ █▄ █ █",
                   "█ ▄█ █▄ █  █▄ █ █ █▄  █ █ █ █▄ █ █  █   █▄█ █▄ █  █▄█ █ █ █▄▀ █▄ █ █", "",
                   "C:\\>exit"}));
  const platform::MusicSettings& music = prompt.rig.con().music_settings();
  EXPECT_TRUE(music.background);
  EXPECT_EQ(music.articulation, platform::Articulation::staccato);
  // Six G notes of octave 4 (1568 Hz).
  int notes = 0;
  for (const auto& recorded : prompt.rig.dev.tones()) notes += recorded.tone.freq_hz == 1568;
  EXPECT_EQ(notes, 6);
}

// --- The format gag ------------------------------------------------------------

const Lines kWarning{"",
                     "ACHTUNG, Sie Spaßvogel! Sie haben einen",
                     "sehr bösen Befehl eingegeben.",
                     "Aber ist ja nur eine Simulation.",
                     "",
                     "Mal schauen, was passiert (J/N)?",
                     "",
                     ""};

class FormatRefused : public ::testing::TestWithParam<std::string> {};

TEST_P(FormatRefused, AnyAnswerButJEndsTheGagAtOnce) {
  Prompt prompt({{0.5, "format c:\r"}, {2.0, GetParam()}, {2.5, "exit\r"}});
  EXPECT_TRUE(prompt.outcome.returned);
  Lines expected{"C:\\>format c:"};
  expected.insert(expected.end(), kWarning.begin(), kWarning.end());
  expected.push_back("C:\\>exit");
  EXPECT_EQ(prompt.lines(static_cast<int>(expected.size())), expected);
  EXPECT_EQ(prompt.rig.dev.beeps(), 1);
  EXPECT_TRUE(prompt.rig.dev.tones().empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, FormatRefused,
                         ::testing::Values("n", "N", "\x1b", " ", "\r",
                                           platform::extended_key(platform::scan::down)),
                         [](const auto& test) { return "Answer" + std::to_string(test.index); });

// The wipe noise's tones among the recorded ones: 3 x 3364 tones of two units.
std::vector<platform::RecordedTone> noise_of(const std::vector<platform::RecordedTone>& tones) {
  std::vector<platform::RecordedTone> noise;
  for (const auto& t : tones) {
    if (t.tone.units == 2 && t.tone.freq_hz != 0) noise.push_back(t);
  }
  return noise;
}

TEST(FormatGag, YesPlaysTheNoiseAndTheFakeErrorsAndTouchesNothing) {
  // Keys typed during the noise are lost in the waits after it; "b" answers
  // the key prompt.
  Prompt prompt({{0.5, "FORMAT C:\r"}, {2.0, "j"}, {10.0, "ab\r"}, {56.0, "b"}, {90.0, "exit\r"}});
  EXPECT_TRUE(prompt.outcome.returned);
  EXPECT_EQ(prompt.lines(11),
            (Lines{"Fataler Fehler : System reagiert nicht", "System bootunfähig", "",
                   "INVALID ACCESS HANDLE!", "Datenzugriff auf Laufwerk C: blockiert", "",
                   "Natürlich alles Quatsch. So viel dazu...", "", "C:\\>exit", "", ""}));
  EXPECT_EQ(prompt.rig.con().attr_at(6, 7), attr_of(colour::white, colour::black));
  EXPECT_EQ(prompt.rig.con().attr_at(7, 7), attr_of(colour::light_grey, colour::black));
  EXPECT_EQ(prompt.rig.dev.beeps(), 2);

  const auto noise = noise_of(prompt.rig.dev.tones());
  ASSERT_EQ(noise.size(), 3u * 3364u);
  EXPECT_EQ(noise[0].tone.freq_hz, 3400);
  EXPECT_EQ(noise[1].tone.freq_hz, 37);
  EXPECT_EQ(noise[2].tone.freq_hz, 637);
  EXPECT_EQ(noise[noise.size() - 3].tone.freq_hz, 37);
  EXPECT_EQ(noise[noise.size() - 2].tone.freq_hz, 3400);
  EXPECT_EQ(noise.back().tone.freq_hz, 4000);
  // In the foreground each tone waits for the one before: about 50 seconds.
  EXPECT_NEAR(static_cast<double>(noise.back().at_us - noise[0].at_us) / 1e6, 50.4, 0.5);
  // Then three high tones of one, one and three ticks.
  std::vector<int> high;
  for (const auto& t : prompt.rig.dev.tones())
    if (t.tone.freq_hz == 4000 && t.tone.units != 2) high.push_back(t.tone.units);
  EXPECT_EQ(high, (std::vector{22, 22, 66}));
}

TEST(FormatGag, ShowsTheDeletionJokeThenWaitsForAKey) {
  Rig<Quobble> rig;
  bool joke_shown = false;
  rig.dev.watcher = [&](const platform::Screen& screen) {
    if (platform::testing::frame_text(screen, 4, 7, 53) ==
        "wurden vom Datenträger C: gelöscht. (Nur ein Scherz!)")
      joke_shown = true;
  };
  rig.dev.key_at(0.5, "format c:\r");
  rig.dev.key_at(2.0, "J");
  rig.dev.set_time_limit(200);
  const auto outcome = rig.run([](Quobble& q) {
    area_clear(q);
    run_prompt(q);
  });
  // No key comes for "Beliebige Taste": the run ends waiting for one.
  EXPECT_EQ(outcome.exit.kind, VirtualExit::Kind::keys_exhausted);
  EXPECT_TRUE(joke_shown);
  EXPECT_EQ(rig.row_of("Beliebige Taste drücken, um fortzusetzen."), 6);
  EXPECT_EQ(rig.row_of("Alle Programme, Benutzerdateien, das Betriebssystem und Treiber"), 3);
}

// After the key prompt of the format gag, `key` is typed at once and again
// when each fake error shows; returns how long the errors took from the key
// prompt to the last line.
constexpr std::array<std::string_view, 3> kFakeErrors{
    "Fataler Fehler", "System bootunfähig", "INVALID ACCESS HANDLE!"};

double fake_errors_seconds(const std::string& key) {
  Rig<Quobble> rig;
  double answered = -1, ended = -1;
  std::array<bool, kFakeErrors.size()> typed{};
  rig.dev.watcher = [&](const platform::Screen& screen) {
    const auto shown = [&](std::string_view text) {
      for (int row = 3; row <= 23; ++row)
        if (platform::testing::frame_text(screen, row, 7, 68).find(text) != std::string::npos)
          return true;
      return false;
    };
    const double now = rig.dev.now_seconds();
    if (answered < 0 && shown("Beliebige Taste")) {
      answered = now;
      rig.dev.key_at(now, "x");
      rig.dev.key_at(now, key);
    }
    for (std::size_t i = 0; i < kFakeErrors.size(); ++i) {
      if (answered >= 0 && !typed[i] && shown(kFakeErrors[i])) {
        typed[i] = true;
        rig.dev.key_at(now, key);
      }
    }
    if (ended < 0 && shown("Natürlich alles Quatsch.")) {
      ended = now;
      rig.dev.key_at(now, "exit\r");
    }
  };
  rig.dev.key_at(0.5, "format c:\r");
  rig.dev.key_at(2.0, "j");
  rig.dev.set_time_limit(120);
  const auto outcome = rig.run([](Quobble& q) {
    area_clear(q);
    run_prompt(q);
  });
  EXPECT_TRUE(outcome.returned) << rig.screen();
  return ended - answered;
}

TEST(FormatGag, EnterCutsTheWaitsOfTheFakeErrorsShortAndOtherKeysDoNot) {
  // Three waits of 3, 3 and 4 seconds that Enter ends, and one of 2 seconds
  // and a beep that it does not.
  constexpr double kBeep = 0.25;
  EXPECT_NEAR(fake_errors_seconds("\r"), 2.0 + kBeep, 0.15);
  EXPECT_NEAR(fake_errors_seconds(" "), 12.0 + kBeep, 0.3);
}

TEST(FormatGag, AnExtendedAnswerLeavesNothingForTheNextQuestion) {
  // The Up key's scan code is the letter H; dropping it with the key means
  // the second FORMAT C: waits for its own answer, the J typed later.
  Prompt prompt({{0.5, "format c:\r"},
                 {2.0, platform::extended_key(platform::scan::up)},
                 {3.0, "format c:\r"},
                 {5.0, "j"},
                 {60.0, "x"},
                 {100.0, "exit\r"}});
  EXPECT_TRUE(prompt.outcome.returned);
  EXPECT_EQ(noise_of(prompt.rig.dev.tones()).size(), 3u * 3364u);
}

TEST(FormatGag, AfterTheUnknownCommandTuneTheNoisePlaysInTheBackground) {
  Prompt prompt({{0.5, "xyz\r"},
                 {3.0, "format c:\r"},
                 {5.0, "j"},
                 {60.0, "x"},
                 {100.0, "exit\r"}},
                {draw(1, 20)});
  EXPECT_TRUE(prompt.outcome.returned);
  const auto noise = noise_of(prompt.rig.dev.tones());
  ASSERT_EQ(noise.size(), 3u * 3364u);
  // The queue fills at once instead of tone by tone.
  EXPECT_EQ(noise[37].at_us, noise[0].at_us);
  EXPECT_GT(noise[38].at_us, noise[0].at_us);
}

}  // namespace
}  // namespace quobble
