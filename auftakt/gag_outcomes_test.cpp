// Every gag run through the driver to its outcome: whether the program ends
// or goes on, whether the gag paced its own end, the rows the box ends with
// and how long the box stays up on the virtual clock, the driver's closing
// pause or farewell included.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "auftakt_test_kit.h"
#include "sound_device.h"

namespace auftakt {
namespace {

using platform::extended_key;
using platform::testing::draw;
using namespace auftakt::testing;

constexpr std::uint8_t kAltNScan = 49;

constexpr double draw_digit(int digit) { return draw(digit, 10, 0); }
// A draw of step_wait: 1 gives 2 seconds, 2 and 3 one second, 4-10 none.
constexpr double step_draw(int drawn) { return draw(drawn, 10); }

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

// The draws of a run after the gag's own: the same value for every one, the
// stars' re-entries included.
std::vector<double> then_always(int gag, double value) {
  std::vector<double> draws = always(value);
  draws.insert(draws.begin(), draw(gag, 25));
  return draws;
}

using Attrs = std::array<int, 3>;
constexpr Attrs kGrey{kBlackOnGrey, kBlackOnGrey, kBlackOnGrey};
constexpr Attrs kRed{kLightRedOnRed, kLightRedOnRed, kLightRedOnRed};
constexpr Attrs kSky{0, 0, 0};
// The blinking "Correct Code" is light cyan on blue.
constexpr Attrs kCodeRightAttrs{kBlackOnGrey, kBlackOnGrey, 0x80 | 0x1B};

// The percentages in light cyan, the frame in blue, the bar in yellow.
constexpr Attrs kBarAttrs{0x7B, 0x71, 0x7E};

// Nine or ten wrong guesses, then maybe the right one.
std::vector<std::string_view> wrong_then(int wrong, std::string_view last = {}) {
  std::vector<std::string_view> music(static_cast<std::size_t>(wrong), jingles::kCodeWrong);
  if (!last.empty()) music.push_back(last);
  return music;
}

std::vector<std::string_view> year_music() {
  std::vector<std::string_view> music{jingles::kYearStart};
  music.insert(music.end(), jingles::kYearTunes.begin(), jingles::kYearTunes.end());
  return music;
}

const Rows kCodeRight{"  Geben Sie nun bitte den einstelligen ",
                      "     Zahlen-Code ein (10 Versuche):    ",
                      "  ░▒▓████████│Correct Code│████████▓▒░ "};
const Rows kAccessDenied{"      Sie sind nicht legitimiert,      ",
                         "     dieses Programm zu benutzen -     ",
                         "          Zugriff verweigert!          "};
const Rows kWellDone{kBlankRow, "             GUT GEMACHT!              ", kBlankRow};
const Rows kStartQuestion{"       Wollen Sie Mister Quobble       ",
                          "        allen Ernstes starten ?        ",
                          "                 (J/N)                 "};
const Rows kFullBar{" 0%               50%              100%",
                    " ├─────────────────┴──────────────────┤",
                    " │████████████████████████████████████│"};

struct OutcomeCase {
  const char* name;
  int gag;
  std::vector<double> draws;  // from the gag's number on
  std::vector<TimedKey> keys;
  bool refused, waited;
  Rows rows;
  Attrs attrs;     // rows 10-12, column 41
  double seconds;  // from the gag's start to the chat or the end
  // Timed star waits: each may run over by a clock tick and a frame, and
  // drawing the sky and the box takes a little time before the gag starts.
  int waits;
  std::string pending = "";
  // What the gag plays after the opening jingle, in order (the farewell of a
  // refusal is added by the test). The countdown's plain tones are checked on
  // their own, so its music goes unchecked here.
  std::vector<std::string_view> music = {};
  bool check_music = true;
};

// Gag n with nothing but its number drawn.
std::vector<double> only(int gag) { return {draw(gag, 25)}; }

std::vector<OutcomeCase> outcome_cases() {
  std::vector<TimedKey> burst_then_six = one_a_second(6, 3.0);
  burst_then_six.insert(burst_then_six.begin(), {1.0, "abc"});
  std::vector<TimedKey> ten_wrong_then_right = every_three_seconds("1", 10);
  ten_wrong_then_right.push_back({31, "5"});

  return {
      // Plain messages: the driver keeps the box up for 3 seconds.
      {"risks", 1, only(1), {}, false, false,
       {"  Zu Risiken und Nebenwirkungen lesen  ", "    Sie das DOS-Handbuch und fragen    ",
        " Sie die Lemmings oder die Siedler...! "},
       kGrey, 3, 1},
      {"free RAM", 2, only(2), {}, false, false,
       {"      Ungenügend freier Speicher!      ", " Deaktiviere Soundkarten-Sprachausgabe ",
        "       und benutze Text-Modus...       "},
       kGrey, 3, 1},
      {"hardware error", 3, only(3), {}, false, false,
       {"       Achtung: Hardware-Fehler!       ", "  Eventuell muss der Monitor während   ",
        "    des Programms gereinigt werden.    "},
       kGrey, 3, 1},
      {"health minister", 4, only(4), {}, false, false,
       {" Der Bundesgesundheitsminister warnt:  ", " Dieses Programm kann sich negativ auf ",
        " Ihren psychischen Zustand auswirken!  "},
       kGrey, 3, 1},
      {"complaints", 5, only(5), {}, false, false,
       {"  Beschwerden zu diesem Programm nimmt ", "  jede Polizei-Dienststelle oder eines ",
        "    unserer Aufnahmestudios entgegen.  "},
       kGrey, 3, 1},
      {"infants", 6, only(6), {}, false, false,
       {"  Warnung - Diese Software darf nicht  ", "   von Kleinkindern unter zwei Jahren  ",
        "            genutzt werden!            "},
       kGrey, 3, 1},
      {"keyboard", 7, only(7), {}, false, false,
       {"   Warnung: Für dieses Programm muss   ", "   eine Tastatur angeschlossen sein -  ",
        "    ansonsten keine Eingabe möglich.   "},
       kGrey, 3, 1},
      {"24 hours", 8, only(8), {}, false, false,
       {"   Dieses Programm darf nicht länger   ", "     als 24 Stunden am Tag genutzt     ",
        "                werden!                "},
       kGrey, 3, 1},
      {"text mode", 9, only(9), {}, false, false,
       {"    Trelmond bittet um Verständnis,    ", "    dass Mister Quobble 3.0 wie der    ",
        "   Vorgänger nur im Textmodus läuft.   "},
       kGrey, 3, 1},
      // The virtual wall clock stands at 10:00 when the run starts.
      {"system clock", 21, only(21), {}, false, false,
       {"      ACHTUNG! Die Systemuhr Ihres     ", "        Computers steht momentan       ",
        "            auf 10:00 Uhr!!!           "},
       kGrey, 3, 1},

      // Refusals: a second of text, then three seconds of farewell.
      {"does not want to load", 10, only(10), {}, true, false,
       {"     Mister Quobble möchte zurzeit     ", " nicht geladen werden. Bitte versuchen ",
        "       Sie es später noch einmal.      "},
       kGrey, 4, 2},
      {"web site", 14, only(14), {}, true, false,
       {"     Besuchen Sie doch lieber die      ", "  Trelmond-WebSite (www.quobble.test), ",
        " anstatt Mister Quobble zu langweilen! "},
       kGrey, 4, 2},
      {"button push", 15, only(15), {}, true, false,
       {"     Meinen Sie etwa, Mister Quobble   ", "    ist auf Knopfdruck für Sie da ???  ",
        "              Ts, ts, ts...            "},
       kGrey, 4, 2},
      // 3 + 1 + 1 + 2 seconds, and no pause of the driver's.
      {"orthography", 16, only(16), {}, false, true,
       {" Ihre Anwäsenhait beainträchtigt einen ", "  ordnunksgemeßen Programmalbauf - es  ",
        "  können Rächtschraibfähler aufträten  "},
       kGrey, 7, 4},
      // One second of bla-bla, then ten of empty sky: the box is gone.
      {"bla-bla", 25, only(25), {}, false, true, {kBlankRow, kBlankRow, kBlankRow}, kSky, 11, 2},
      {"bla-bla, a key in the empty sky", 25, only(25), {{4, "q"}}, false, true,
       {kBlankRow, kBlankRow, kBlankRow}, kSky, 4, 1},

      // The code guess: right at the first try, and the keys that count as 0.
      {"code guessed at once", 11, {draw(11, 25), draw_digit(7)}, {{1, "7"}}, false, true,
       kCodeRight, kCodeRightAttrs, 4, 2, "", {jingles::kCodeRight}},
      {"a letter is the guess 0", 11, {draw(11, 25), draw_digit(0)}, {{1, "x"}}, false, true,
       kCodeRight, kCodeRightAttrs, 4, 2, "", {jingles::kCodeRight}},
      // Alt+N's scan code 49 is the character "1"; the key still counts as 0.
      {"an extended key is the guess 0", 11, {draw(11, 25), draw_digit(0)},
       {{1, extended_key(kAltNScan)}}, false, true, kCodeRight,
       kCodeRightAttrs, 4, 2, "", {jingles::kCodeRight}},
      // Ten wrong guesses: 2 seconds of failure after the tenth, then the
      // farewell; a guess after that is never read.
      {"a letter is wrong unless the code is 0", 11, {draw(11, 25), draw_digit(9)},
       every_three_seconds("x", 10), true, true, kAccessDenied, kRed, 33, 11, "", wrong_then(10)},
      {"ten wrong guesses", 11, {draw(11, 25), draw_digit(5)}, ten_wrong_then_right, true, true,
       kAccessDenied, kRed, 33, 11, "5", wrong_then(10)},
      {"keys during the failure bar are no tries", 11, {draw(11, 25), draw_digit(5)},
       right_guesses_during_failure_bars(), false, true, kCodeRight, kCodeRightAttrs, 40, 11, "",
       wrong_then(9, jingles::kCodeRight)},

      {"seven key presses", 12, only(12), one_a_second(7), false, true, kWellDone, kGrey,
       8, 8},
      {"keys typed ahead are discarded", 12, only(12), burst_then_six, false, true, kWellDone,
       kGrey, 9, 8},

      {"start: n refuses", 13, only(13), {{1, "n"}}, true, true, kStartQuestion, kGrey, 4,
       2},
      {"start: N refuses", 13, only(13), {{1, "N"}}, true, true, kStartQuestion, kGrey, 4,
       2},
      {"start: j goes on", 13, only(13), {{1, "j"}}, false, true, kStartQuestion, kGrey,
       1, 1},
      {"start: Enter goes on", 13, only(13), {{1, "\r"}}, false, true, kStartQuestion,
       kGrey, 1, 1},
      {"start: Esc goes on", 13, only(13), {{1, "\x1b"}}, false, true, kStartQuestion,
       kGrey, 1, 1},
      {"start: an extended key goes on", 13, only(13), {{1, extended_key(platform::scan::del)}},
       false, true, kStartQuestion, kGrey, 1, 1},
      {"start: only the first key is read", 13, only(13), {{1, "jn"}}, false, true,
       kStartQuestion, kGrey, 1, 1, "n"},

      {"VGA: j refuses after other keys", 17, only(17),
       {{1, "x"}, {2, extended_key(platform::scan::up)}, {3, "\r"}, {4, "j"}}, true, false,
       {"      Sorry, Mister Quobble läuft      ", " nur im Textmodus - Ihre Konfiguration ",
        "     kann nicht akzeptiert werden.     "},
       kGrey, 7, 2},
      // N goes on with the driver's closing pause, which reads no keys.
      {"VGA: N goes on with the closing pause", 17, only(17), {{1, "N"}, {2, "k"}}, false, false,
       {"      Dann bleiben wir also ruhig      ", "    im Textmodus... auch ganz nett!    ",
        kBlankRow},
       kGrey, 4, 2, "k"},

      {"survey: W", 19, only(19), {{1, "q"}, {2, "1"}, {3, "w"}}, true, false,
       {" Obwohl WinPaar ein Trelmond-Spiel     ", " ist, fühlt sich Mister Quobble jetzt  ",
        " doch etwas beleidigt... und tschüs!   "},
       kRed, 6, 2},
      {"survey: S", 19, only(19), {{1, "S"}}, true, false,
       {" Space Quest ist zwar nicht schlecht,  ", " aber leider kein Trelmond-Programm... ",
        "                        ...und tschüs! "},
       kRed, 4, 2},
      {"survey: m", 19, only(19), {{1, "m"}}, true, false,
       {"   Pech gehabt: Mister Quobble hält    ", "  überhaupt nichts von Schmeichlern!   ",
        "            ...und tschüs!             "},
       kRed, 4, 2},

      {"countdown, then the start", 18, then_always(18, draw(2, 3)), {}, false, true,
       {" ACHTUNG: Quobble wird voraussichtlich ", "               J E T Z T               ",
        "             gestartet !!!             "},
       kGrey, 10, 10, "", {}, false},
      {"countdown, then no start", 18, then_always(18, draw(3, 3)), {}, true, true,
       {" ACHTUNG: Quobble wird voraussichtlich ", "         J E T Z T   N I C H T         ",
        "             gestartet !!!             "},
       kGrey, 13, 11, "", {}, false},
      {"patience test, keys typed meanwhile", 20, only(20), {{5, "a"}, {75, "b"}, {151, "c"}},
       false, true,
       {"    Ok, Sie haben Ausdauer bewiesen!   ", "        Mister Quobble kann jetzt      ",
        "             gestartet werden!         "},
       {0x71, kBlackOnGrey, kBlackOnGrey}, 153, 16, "abc", {jingles::kPatience}},
      // Two seconds, then the six ticks of the timer, which fall about two
      // seconds late while tunes 3 to 5 wait for room in the tone queue.
      {"the year", 22, only(22), {}, false, true,
       {kBlankRow, "     Wir schreiben das Jahr 2026...    ", kBlankRow}, kGrey, 2 + 8,
       3, "", year_music()},
      {"progress bar, one-second steps", 23, then_always(23, step_draw(2)), {}, false, true,
       kFullBar, kBarAttrs, 2 + 1 + 36, 38},
      {"progress bar, two-second steps", 23, then_always(23, step_draw(1)), {}, false, true,
       kFullBar, kBarAttrs, 2 + 1 + 72, 38},
      {"progress bar backwards", 24, then_always(24, step_draw(3)), {}, true, false,
       {kBlankRow, kBlankRow, kBlankRow}, kGrey, 36 + 1 + 2 + 3, 39},
  };
}

TEST(GagOutcomes, EachGagRunsThroughTheDriverToItsOutcome) {
  std::vector<bool> covered(kGags.size() + 1, false);
  for (const OutcomeCase& c : outcome_cases()) {
    SCOPED_TRACE(c.name);
    covered[static_cast<std::size_t>(c.gag)] = true;
    Rig<Auftakt> rig;
    rig.dev.script_random(c.draws);
    double start = 0;
    std::string pending;
    const auto outcome = rig.run([&](Auftakt& a) {
      spread_stars(a);
      // The gag starts once the opening beep has sounded.
      start = rig.dev.now_seconds() + platform::kBeepUnits / 400.0;
      for (const TimedKey& k : c.keys) rig.dev.key_at(start + k.at, k.key);
      run_gag(a);
      // As the program does before the chat starts.
      erase_stars(a);
    });
    const double seconds = rig.dev.now_seconds() - start;
    for (std::string key = rig.con().poll_key(); !key.empty(); key = rig.con().poll_key()) {
      pending += key;
    }
    // A refusal ends the program inside the run; going on returns from it.
    EXPECT_EQ(outcome.exit.kind, platform::VirtualExit::Kind::ended);
    EXPECT_EQ(outcome.returned, !c.refused);
    EXPECT_EQ(rig.program().refused, c.refused);
    EXPECT_EQ(rig.program().waited, c.waited);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(rig.cells(10 + i, 22, 39), c.rows[static_cast<std::size_t>(i)]) << 10 + i;
    }
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(rig.con().attr_at(10 + i, 41), c.attrs[static_cast<std::size_t>(i)]) << 10 + i;
    }
    // The upper edge: light red over a red box, grey over a grey one,
    // nothing once the box has gone.
    const int edge = c.attrs == kRed ? 0x0C : c.attrs == kSky ? 0x00 : 0x07;
    EXPECT_EQ(rig.con().attr_at(9, 41), edge);
    if (c.check_music) {
      platform::MusicSettings settings;
      std::vector<platform::Tone> expected;
      const auto play = [&](std::string_view music) {
        const auto tones = platform::translate_music(music, settings);
        expected.insert(expected.end(), tones.begin(), tones.end());
      };
      play(jingles::kOpening);
      for (std::string_view music : c.music) play(music);
      if (c.refused) play(jingles::kFarewell);
      EXPECT_EQ(heard(rig.dev), expected);
    }
    EXPECT_GE(seconds, c.seconds - 0.1);
    EXPECT_LE(seconds, c.seconds + 0.1 + 0.15 * c.waits);
    EXPECT_EQ(pending, c.pending);
    EXPECT_EQ(rig.dev.beeps(), 1);
    ::testing::Test::RecordProperty("gag " + std::to_string(c.gag) + ", " + c.name + ", seconds",
                                    std::to_string(seconds));
  }
  for (std::size_t gag = 1; gag < covered.size(); ++gag) EXPECT_TRUE(covered[gag]) << gag;
}

}  // namespace
}  // namespace auftakt
