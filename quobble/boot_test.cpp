#include "boot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "colours.h"
#include "console_test_kit.h"
#include "quobble.h"
#include "window.h"

namespace quobble {
namespace {

namespace colour = platform::colour;
using platform::RecordedTone;
using platform::Screen;
using platform::testing::attr_of;
using platform::testing::frame_text;
using platform::testing::Rig;

constexpr double kTick = 1 / platform::kTicksPerSecond;

// What a frame of the boot shows on the rows the tests look at.
bool counting(const Screen& s) {
  return frame_text(s, 11, 7, 33) == "Press <ESC> to bypass MEMORY test";
}
bool count_over(const Screen& s) {
  return frame_text(s, 11, 7, 45) == "Press <LED> If you want to run SETUP/EXTD-SET";
}
int count_shown(const Screen& s) {
  const std::string text = frame_text(s, 9, 7, 5);
  return text.find_first_not_of(' ') == std::string::npos ? 0 : std::stoi(text);
}
bool sign_blinking(const Screen& s) {
  return s.at(22, 34).attr == attr_of(platform::blinking(colour::white), colour::black) &&
         s.at(22, 36).attr == attr_of(colour::white, colour::black);
}

// The boot as the program runs it, from the blue screen to the first
// prompt. `on_frame` sees every presented frame and may type keys there.
struct Boot {
  using FrameHook = std::function<void(Boot&, const Screen&)>;
  Rig<Quobble> rig;
  double seconds = 0;   // virtual time the boot took
  int last_count = 0;   // the count as the first frame after it shows it

  explicit Boot(FrameHook on_frame = {}) {
    rig.dev.watcher = [this, on_frame](const Screen& s) {
      if (count_over(s) && last_count == 0) last_count = count_shown(s);
      if (on_frame) on_frame(*this, s);
    };
    const auto outcome = rig.run([](Quobble& q) {
      q.con.set_colour(platform::keep, colour::blue);
      q.con.clear_screen();
      draw_window(q, "Quobble-DOS", colour::black);
      show_logo(q);
      show_bios_screen(q);
    });
    EXPECT_TRUE(outcome.returned);
    seconds = rig.dev.now_seconds();
  }

  int typed = 0;  // keys typed from a frame hook
  void type_now(std::string_view key) {
    rig.dev.key_at(rig.dev.now_seconds(), key);
    ++typed;
  }

  std::vector<RecordedTone> tones(int freq_hz) const {
    std::vector<RecordedTone> out;
    for (const auto& t : rig.dev.tones())
      if (t.tone.freq_hz == freq_hz) out.push_back(t);
    return out;
  }
};

// Types `keys` once, when the count first shows `at_count`.
Boot::FrameHook during_count(int at_count, std::string keys) {
  auto typed = std::make_shared<bool>(false);
  return [=](Boot& boot, const Screen& s) {
    if (!*typed && counting(s) && count_shown(s) == at_count) {
      *typed = true;
      boot.type_now(keys);
    }
  };
}

// Types `key` once, while the sign blinks.
Boot::FrameHook during_blink(std::string key) {
  auto typed = std::make_shared<bool>(false);
  return [=](Boot& boot, const Screen& s) {
    if (!*typed && sign_blinking(s)) {
      *typed = true;
      boot.type_now(key);
    }
  };
}

Boot& plain_boot() {
  static Boot boot;
  return boot;
}

struct CountCase {
  const char* name;
  std::string keys;  // typed while the count shows 640
  std::size_t clicks;
  std::size_t low_tones;
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class RamCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(RamCount, ClicksUntilEscThenOneLowToneAndTheRestRunsThrough) {
  const CountCase& c = GetParam();
  const Boot boot(during_count(640, c.keys));
  EXPECT_EQ(boot.typed, 1);
  const auto clicks = boot.tones(400);
  const auto low = boot.tones(100);
  EXPECT_EQ(clicks.size(), c.clicks);
  for (const auto& click : clicks) EXPECT_EQ(click.tone.units, 2);
  ASSERT_EQ(low.size(), c.low_tones);
  EXPECT_EQ(boot.last_count, 3968);
  if (c.low_tones == 0) {
    EXPECT_NEAR(boot.seconds, plain_boot().seconds, kTick);
    return;
  }
  // The low tone of two ticks comes one pause after the last click, with
  // no click after it, and the count is over well within a second.
  EXPECT_EQ(low[0].tone.units, 44);
  EXPECT_NEAR(static_cast<double>(low[0].at_us - clicks.back().at_us) / 1e6, 4 * kTick, kTick);
  EXPECT_NEAR(plain_boot().seconds - boot.seconds, (62 - 11) * 4 * kTick, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RamCount,
    ::testing::Values(CountCase{"EscStopsTheClicks", "\x1b", 10, 1},
                      CountCase{"EscTwiceChangesNothingMore", "\x1b\x1b", 10, 1},
                      CountCase{"EnterAndOtherKeysAreThrownAway", "\rx ", 62, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(RamCountPlain, SixtyTwoStepsOfAClickAndAPauseEach) {
  std::vector<int> shown;
  const Boot boot([&](Boot&, const Screen& s) {
    if (counting(s) && (shown.empty() || shown.back() != count_shown(s)))
      shown.push_back(count_shown(s));
  });
  EXPECT_EQ(boot.tones(400).size(), 62u);
  EXPECT_TRUE(boot.tones(100).empty());
  ASSERT_EQ(shown.size(), 62u);
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], 64 * static_cast<int>(i + 1));
  const auto clicks = boot.tones(400);
  EXPECT_GE(static_cast<double>(clicks.back().at_us - clicks.front().at_us) / 1e6, 61 * 0.2);
}

TEST(Logo, FadesInShinesAndFadesOutInItsColours) {
  // The colours a block of D shows, frame by frame, changes only.
  std::vector<int> colours;
  std::vector<int> dos_white, name_white;  // columns of the shine, per frame
  const Boot boot([&](Boot&, const Screen& s) {
    if (s.at(9, 18).ch == 219) {
      const int fg = s.at(9, 18).attr & 0x0F;
      if (colours.empty() || colours.back() != fg) colours.push_back(fg);
    }
    for (int column = 17; column <= 62; ++column) {
      if (s.at(13, column).attr == attr_of(colour::white, colour::black) &&
          s.at(13, column).ch == 219 && colours.size() >= 4 && colours.size() <= 6)
        dos_white.push_back(column);
      if (s.at(6, column).attr == attr_of(colour::white, colour::black) &&
          s.at(6, column).ch != 32 && colours.size() >= 4 && colours.size() <= 6)
        name_white.push_back(column);
    }
  });
  EXPECT_EQ(colours, (std::vector{8, 7, 15, 6, 15, 14, 15, 7, 8, 0}));
  // The two white columns run in opposite directions, one step a frame.
  ASSERT_GE(dos_white.size(), 10u);
  ASSERT_GE(name_white.size(), 10u);
  EXPECT_TRUE(std::is_sorted(dos_white.begin(), dos_white.end()));
  EXPECT_TRUE(std::is_sorted(name_white.rbegin(), name_white.rend()));
  EXPECT_GT(dos_white.back() - dos_white.front(), 30);
  EXPECT_GT(name_white.front() - name_white.back(), 30);
}

TEST(Logo, TheMarqueeSlidesInAndOutWithRisingTones) {
  bool rested = false;
  const Boot boot([&](Boot&, const Screen& s) {
    if (sign_blinking(s)) rested = frame_text(s, 22, 7, 41) == std::string(27, ' ') + "■ SIMULATION ■";
  });
  EXPECT_TRUE(rested);
  std::vector<int> marquee;
  for (const auto& t : boot.rig.dev.tones()) {
    if (t.tone.freq_hz == 400) break;  // the RAM count begins
    EXPECT_EQ(t.tone.units, 2);
    marquee.push_back(t.tone.freq_hz);
  }
  std::vector<int> expected;
  for (int i = 1; i <= 38; ++i) expected.push_back(37 * i);
  for (int i = 1; i <= 41; ++i) expected.push_back(37 * i);
  EXPECT_EQ(marquee, expected);
}

TEST(Logo, OnlyEnterCutsTheBlinkingSignShort) {
  const Boot enter(during_blink("\r"));
  const Boot other(during_blink("x"));
  // Enter while the sign rests in light grey, just before it blinks.
  auto typed = std::make_shared<bool>(false);
  const Boot early([typed](Boot& boot, const Screen& s) {
    if (!*typed && s.at(22, 34).attr == attr_of(colour::light_grey, colour::black) &&
        s.at(22, 34).ch == 254) {
      *typed = true;
      boot.type_now("\r");
    }
  });
  EXPECT_EQ(enter.typed + other.typed + early.typed, 3);
  EXPECT_NEAR(plain_boot().seconds - enter.seconds, 1.0, 2 * kTick);
  EXPECT_NEAR(other.seconds, plain_boot().seconds, kTick);
  EXPECT_NEAR(early.seconds, plain_boot().seconds, kTick);
}

TEST(BootScreen, LeavesTheLastTwentyLinesAndRowTwentyThreeForThePrompt) {
  Boot& boot = plain_boot();
  Rig<Quobble>& rig = boot.rig;
  EXPECT_EQ(rig.cells(3, 7, 29), "A20-Behandlungsroutine Nr. 1.");
  EXPECT_EQ(rig.cells(18, 7, 3), "---");
  EXPECT_EQ(rig.cells(19, 7, 64), "Um Mister Quobble zu starten, geben Sie QUOBBLE ein. Sonst: EXIT");
  EXPECT_EQ(rig.cells(20, 7, 53), "Type QUOBBLE to start Mister Quobble. Otherwise: EXIT");
  for (int row : {21, 22, 23}) EXPECT_EQ(rig.cells(row, 7, 68), std::string(68, ' ')) << row;
  EXPECT_EQ(rig.program().area_row, 23);
  EXPECT_EQ(rig.con().foreground(), colour::light_grey);
  EXPECT_EQ(rig.con().background(), colour::black);
  // The frame stands, and outside it the screen is blue.
  EXPECT_EQ(rig.cells(2, 35, 11), "Quobble-DOS");
  EXPECT_EQ(rig.cells(24, 6, 1), "└");
  EXPECT_EQ(rig.cells(12, 75, 1), "│");
  EXPECT_EQ(rig.con().attr_at(1, 1), attr_of(colour::light_grey, colour::blue));
  EXPECT_EQ(rig.con().attr_at(12, 80), attr_of(colour::light_grey, colour::blue));
  EXPECT_EQ(rig.dev.beeps(), 1);
}

}  // namespace
}  // namespace quobble
