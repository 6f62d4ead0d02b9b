#include "opening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "plauder.h"
#include "plauder_test_kit.h"
#include "text.h"
#include "tones.h"
#include "virtual_device.h"

namespace plauder {
namespace {

using platform::VirtualExit;

constexpr std::string_view kMelody =
    "MSO0L10cdefL5ggL10aaaaL3gL10aaaaL3gL10ffffL5eeL10ddddL6cL40gL64>cc>cc";

std::string blanks(std::size_t n) { return std::string(n, ' '); }

std::string padded(std::string text) {
  return text + blanks(80 - platform::text_length(text));
}

std::string repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// How often the melody's tones went to the sound device, one after another.
int melody_count(const platform::VirtualDevice& dev) {
  platform::MusicSettings settings;
  settings.background = true;
  const std::vector<platform::Tone> melody = platform::translate_music(kMelody, settings);
  const std::vector<platform::Tone> heard = testing::heard(dev);
  int count = 0;
  for (auto it = heard.begin();
       (it = std::search(it, heard.end(), melody.begin(), melody.end())) != heard.end(); ++it) {
    ++count;
  }
  return count;
}

// The whole opening: a key ends the title animation at 2 s, the first name
// is typed at 30 s (the title show is over by then), a second one at 50 s
// (the fade is over by then). The run ends in the chat loop's first read.
class Opening : public ::testing::Test {
 protected:
  VirtualExit run(std::string_view first_name, std::string_view second_name = {}) {
    dev.type_at(2, "k");
    dev.type_at(30, std::string(first_name) + "\r");
    if (!second_name.empty()) dev.type_at(50, std::string(second_name) + "\r");
    dev.set_time_limit(200);
    con = &rig.con();
    p = &rig.program();
    return platform::run_virtual([&] { start_chat(*p); });
  }

  std::string row(int r) const { return platform::row_text(*con, r); }

  // A fresh device, console and chat for each test and each case; the
  // console and the chat are built once the device is scripted.
  platform::testing::Rig<Plauder> rig;
  platform::testing::WatchedDevice& dev = rig.dev;
  platform::Console* con = nullptr;
  Plauder* p = nullptr;
};

TEST_F(Opening, AsksForTheNameInAFrameAndGreets) {
  EXPECT_EQ(run("Hans Peter Meier").kind, VirtualExit::Kind::keys_exhausted);

  EXPECT_EQ(row(3), "  ┌" + repeat("─", 74) + "┐  ");
  EXPECT_EQ(row(4), padded("  │ Dein Name > Hans Peter Meier" + blanks(45) + "│"));
  EXPECT_EQ(row(5), "  └" + repeat("─", 74) + "┘  ");
  EXPECT_EQ(con->attr_at(3, 3), 0x19);
  EXPECT_EQ(con->attr_at(4, 5), 0x1B);
  EXPECT_EQ(con->attr_at(4, 17), 0x1F);

  EXPECT_EQ(row(7), padded("   Hallo, Hans!"));
  EXPECT_EQ(row(8), padded("   Ich bin Quobble, Zorbi Quobble. Wenn du Lust hast,"));
  EXPECT_EQ(row(9), padded("   können wir ein bisschen chatten. Sag Bescheid,"));
  EXPECT_EQ(row(10), padded("   wenn du aufhören willst. Los geht's!"));
  for (int r = 7; r <= 10; ++r) EXPECT_EQ(con->attr_at(r, 4), 0x0B) << r;

  // The chat clock starts when the greeting stands, with 30 to 80 seconds.
  const double limit = p->chat.chat_time_limit;
  EXPECT_TRUE(limit >= 30 && limit <= 80 && std::fmod(limit, 10) == 0) << limit;
  EXPECT_GE(p->chat.chat_start_time, 30);
  EXPECT_LT(p->chat.chat_start_time, 32);
  EXPECT_EQ(melody_count(dev), 0);
}

// Every draw of the opening gives the same value, so the chat clock's draw
// does too: each of the six limits 30, 40, ... 80 comes from its own value.
class ChatTimeLimit : public Opening, public ::testing::WithParamInterface<int> {};

TEST_P(ChatTimeLimit, IsDrawnFromThirtyToEightySeconds) {
  const int step = GetParam();  // 0..5
  dev.script_random(std::vector<double>(5000, platform::testing::draw(step, 6, 0)));
  run("Hans");
  EXPECT_EQ(p->chat.chat_time_limit, 30 + 10 * step);
}

INSTANTIATE_TEST_SUITE_P(EachLimit, ChatTimeLimit, ::testing::Range(0, 6));

struct NameCase {
  const char* test;
  std::string typed, user_name, first_name, last_name;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.test; }

class NameSplit : public Opening, public ::testing::WithParamInterface<NameCase> {};

TEST_P(NameSplit, GivesFirstAndLastName) {
  const NameCase& c = GetParam();
  run(c.typed);
  EXPECT_EQ(p->chat.user_name, c.user_name);
  EXPECT_EQ(p->chat.first_name, c.first_name);
  EXPECT_EQ(p->chat.last_name, c.last_name);
  EXPECT_EQ(row(7), padded("   Hallo, " + c.first_name + "!"));
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameSplit,
    ::testing::Values(NameCase{"ThreeWords", "Hans Peter Meier", "Hans Peter Meier", "Hans",
                               "Peter Meier"},
                      NameCase{"OneWord", "Anna", "Anna", "Anna", "Anna"},
                      NameCase{"CaseKept", "anna", "anna", "anna", "anna"},
                      NameCase{"OuterBlanksGoInnerStay", "  Tom   Meier ", "Tom   Meier", "Tom",
                               "  Meier"},
                      NameCase{"BlanksOnly", "   ", "", "", ""},
                      NameCase{"Umlauts", "Jürgen Öztürk", "Jürgen Öztürk", "Jürgen", "Öztürk"}),
    [](const auto& info_) { return std::string(info_.param.test); });

struct HiddenNameCase {
  const char* test;
  std::string typed;
  bool fades;
};

void PrintTo(const HiddenNameCase& c, std::ostream* os) { *os << c.test; }

class HiddenName : public Opening, public ::testing::WithParamInterface<HiddenNameCase> {};

TEST_P(HiddenName, FadesAndAsksAgainOnlyForKlavio) {
  const HiddenNameCase& c = GetParam();
  run(c.typed, "Hans");
  if (c.fades) {
    EXPECT_EQ(melody_count(dev), 1);
    EXPECT_EQ(p->chat.user_name, "Hans");
    EXPECT_EQ(row(7), padded("   Hallo, Hans!"));
  } else {
    EXPECT_EQ(melody_count(dev), 0);
    EXPECT_EQ(p->chat.user_name, platform::trim_blanks(c.typed));
  }
  EXPECT_EQ(con->screen().palette, platform::kDefaultPalette);
}

INSTANTIATE_TEST_SUITE_P(
    Names, HiddenName,
    ::testing::Values(HiddenNameCase{"Lower", "klavio", true},
                      HiddenNameCase{"Mixed", "Klavio", true},
                      HiddenNameCase{"UpperWithBlanks", "   KLAVIO  ", true},
                      // The field drops "!", so the name becomes KLAVIO all the same.
                      HiddenNameCase{"ExclamationMarkNeverReachesTheName", "KLAVIO!", true},
                      HiddenNameCase{"WithSurname", "Klavio Meier", false},
                      HiddenNameCase{"Longer", "KLAVIOS", false},
                      HiddenNameCase{"Inside", "XKLAVIO", false}),
    [](const auto& info_) { return std::string(info_.param.test); });

TEST_F(Opening, ASecondKlavioIsJustTheName) {
  run("KLAVIO", "KLAVIO");
  EXPECT_EQ(melody_count(dev), 1);
  EXPECT_EQ(p->chat.user_name, "KLAVIO");
  EXPECT_EQ(row(7), padded("   Hallo, KLAVIO!"));
}

TEST_F(Opening, TheSecondPromptShowsNothingOfTheFirstName) {
  run("          klavio", "Al");
  EXPECT_EQ(platform::cells_text(*con, 4, 17, 61), "Al" + blanks(59));
  EXPECT_EQ(con->attr_at(4, 40), 0x1F);
}

TEST(FadeWithMelody, FadesToBlackPlaysAndComesBack) {
  platform::VirtualDevice dev;
  platform::Console con(dev);
  Plauder p(con);

  // Halfway, during the two-second pause, attributes 1-15 show black.
  dev.set_time_limit(5);
  EXPECT_EQ(platform::run_virtual([&] { fade_with_melody(con); }).kind,
            VirtualExit::Kind::time_limit);
  platform::Palette black{};
  EXPECT_EQ(con.screen().palette, black);
}

TEST(FadeWithMelody, TakesNineSweepsAndTwoSecondsAndLeavesTheScreenAlone) {
  platform::VirtualDevice dev;
  platform::Console con(dev);
  Plauder p(con);
  con.play_music("MB");
  con.set_colour(14, 3);
  con.locate(10, 10);
  con.print_text("Text in Farbe");
  const platform::Screen before = con.screen();
  double start = 0, end = 0;
  platform::run_virtual([&] {
    start = dev.now_seconds();
    fade_with_melody(con);
    end = dev.now_seconds();
    con.end_program();
  });
  // Nine sweeps of 15 ticks and the pause, plus the time the melody needs
  // to fit into the 38 places of the tone queue (background music waits
  // while the queue is full).
  platform::MusicSettings settings;
  settings.background = true;
  const std::vector<platform::Tone> melody = platform::translate_music(kMelody, settings);
  int units_before_fit = 0;
  for (std::size_t i = 0; i + platform::kToneQueueCapacity < melody.size(); ++i) {
    units_before_fit += melody[i].units;
  }
  const double expected = 9 * 15 / platform::kTicksPerSecond + 2 +
                          static_cast<double>(units_before_fit) / platform::kUnitsPerSecond;
  EXPECT_GT(end - start, expected - 0.1);
  EXPECT_LT(end - start, expected + 0.15);
  EXPECT_EQ(con.screen(), before);
  EXPECT_EQ(melody_count(dev), 1);
  EXPECT_TRUE(con.music_settings().background);
}

}  // namespace
}  // namespace plauder
