#include "boot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quobble.h"
#include "quobble_test_kit.h"
#include "window.h"

namespace quobble {
namespace {

using namespace quobble::testing;
using platform::RecordedTone;
using platform::Screen;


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
      draw_window(q.con, "Quobble-DOS", colour::black);
      show_logo(q.con);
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

// How long the BIOS screen takes from `seconds` past 23:59 on; 0 when it
// does not end within a minute.
double bios_screen_seconds(double seconds) {
  Rig<Quobble> rig;
  rig.dev.set_wall_time(2026, 12, 31, 23, 59, seconds);
  rig.dev.set_time_limit(60);
  const auto outcome = rig.run([](Quobble& q) {
    draw_window(q.con, "Quobble-DOS", colour::black);
    show_bios_screen(q);
  });
  return outcome.returned ? rig.dev.now_seconds() : 0;
}

TEST(RamCountPlain, ACountAcrossMidnightTakesNoLongerThanAnyOther) {
  const double before = bios_screen_seconds(0);
  ASSERT_GT(before, 12.4);
  EXPECT_NEAR(bios_screen_seconds(55), before, 2 * kTick);
}

TEST(Logo, FadesInShinesAndFadesOutInItsColours) {
  // The colours a block of D shows, frame by frame, changes only.
  std::vector<int> colours;
  std::vector<int> dos_white, name_white;  // columns of the shine, per frame
  const Boot boot([&](Boot&, const Screen& s) {
    if (s.at(9, 18).ch == 219) {
      const int fg = s.at(9, 18).foreground();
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
  std::vector<int> moving_columns;  // of the word, in frames it slides, in dark grey
  bool all_dark_grey = true;
  const Boot boot([&](Boot&, const Screen& s) {
    if (sign_blinking(s)) rested = frame_text(s, 22, 7, 41) == std::string(27, ' ') + "■ SIMULATION ■";
    for (int column = 7; column <= 65; ++column) {
      if (column != 36 && frame_text(s, 22, column, 10) == "SIMULATION") {
        moving_columns.push_back(column);
        all_dark_grey = all_dark_grey && s.at(22, column).attr == attr_of(colour::dark_grey, colour::black);
      }
    }
  });
  EXPECT_TRUE(rested);
  EXPECT_TRUE(all_dark_grey);
  // It comes in from the right and goes out to the left.
  ASSERT_GE(moving_columns.size(), 2u);
  EXPECT_GT(moving_columns.front(), 36);
  EXPECT_LT(moving_columns.back(), 36);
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

// Text of a frame's row as the user sees it: cells in their own background
// colour (the faded-out logo under the BIOS screen) read as blanks, and
// trailing blanks are dropped.
std::string visible_row(const Screen& s, int row) {
  std::string text;
  for (int column = 7; column <= 74; ++column) {
    const platform::Cell& cell = s.at(row, column);
    const bool hidden = cell.foreground() == cell.background();
    text += hidden ? std::string(" ") : platform::cp437_to_utf8(cell.ch);
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(BootScreen, TheBiosScreenWhileTheMemoryCounts) {
  std::vector<int> bar_colours;
  std::vector<double> bar_times;
  std::unique_ptr<Screen> shown;
  const Boot boot([&](Boot& b, const Screen& s) {
    if (s.at(3, 7).ch == 223 && s.at(3, 74).ch == 223) {
      const int fg = s.at(3, 7).foreground();
      if (bar_colours.empty() || bar_colours.back() != fg) {
        bar_colours.push_back(fg);
        bar_times.push_back(b.rig.dev.now_seconds());
      }
    } else if (!bar_colours.empty() && bar_times.size() == 3) {
      bar_times.push_back(b.rig.dev.now_seconds());  // the bar is covered
    }
    if (!shown && counting(s) && count_shown(s) == 640) shown = std::make_unique<Screen>(s);
  });
  // A red bar flashes light red for twice as long as each red flash.
  EXPECT_EQ(bar_colours, (std::vector{colour::red, colour::light_red, colour::red}));
  ASSERT_EQ(bar_times.size(), 4u);
  EXPECT_NEAR(bar_times[2] - bar_times[1], 2 * (bar_times[1] - bar_times[0]), kTick / 2);
  EXPECT_NEAR(bar_times[3] - bar_times[2], bar_times[1] - bar_times[0], kTick / 2);

  ASSERT_TRUE(shown);
  const Screen& s = *shown;
  std::vector<std::string> rows;
  for (int row = 3; row <= 23; ++row) rows.push_back(visible_row(s, row));
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(rows[0], "ULTRA-Version 1.0" + std::string(29, ' ') + "256K DRAM, SVGA MODE");
  EXPECT_FALSE(rows[1].empty());  // the two notices of the maker
  EXPECT_FALSE(rows[2].empty());
  EXPECT_EQ(rows[4], "986-BIOS (C) 2003 American Megapowers Inc.");
  EXPECT_EQ(rows[6], "  640 KB OK");
  EXPECT_EQ(rows[8], "Press <ESC> to bypass MEMORY test");
  EXPECT_EQ(rows[19], "Produced by Mister Quobble,");
  EXPECT_EQ(rows[20], "    EOPB11993-040990KF");
  // Nothing else shows: no trace of the logo or the marquee is left.
  for (int i : {3, 5, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18})
    EXPECT_EQ(rows[static_cast<std::size_t>(i)], "") << "row " << i + 3;

  const int grey = attr_of(colour::light_grey, colour::black);
  const int blinking_green = attr_of(platform::blinking(colour::green), colour::black);
  EXPECT_EQ(s.at(3, 7).attr, attr_of(colour::light_cyan, colour::black));
  EXPECT_EQ(s.at(3, 52).attr, attr_of(colour::light_cyan, colour::black));
  for (int column : {53, 55, 64, 68}) EXPECT_EQ(s.at(3, column).attr, blinking_green) << column;
  for (int column : {56, 63, 69, 74}) EXPECT_EQ(s.at(3, column).attr, grey) << column;
  EXPECT_EQ(s.at(4, 7).attr, grey);
  EXPECT_EQ(s.at(5, 7).attr, attr_of(colour::yellow, colour::black));
  for (int row : {7, 9, 11, 22, 23}) EXPECT_EQ(s.at(row, 11).attr, grey) << row;
}

// A wait of `seconds` on the clock of whole ticks.
double waited(double seconds) { return std::ceil(seconds * platform::kTicksPerSecond) * kTick; }

TEST(BootScreen, TheTableThenTheDriverMessagesWithTheirPauses) {
  // When each text first shows, counted from the LED hint: the table after
  // two seconds, then the beep and a pause, and each group of messages one
  // pause after the one before.
  const double table = waited(2), beep = 0.25, pause = waited(0.5);
  const std::vector<std::pair<std::string, double>> expected{
      {"Press <LED> If you want to run SETUP/EXTD-SET", 0.0},
      {"System Configuration Simulated", table},
      {"HIMEM: DOS XMS-Treiber", table + beep + pause},
      {"Copywhite 1988-2000 Meiersoft Corp.", table + beep + pause},
      {"A20-Behandlungsroutine Nr. 1.", table + beep + 2 * pause},
      {"(HMA) ist verfügbar.", table + beep + 2 * pause},
      {"MEIERSOFT EMM386", table + beep + 3 * pause},
      {"EMM386 erfolgreich installiert.", table + beep + 3 * pause},
      {"Meiersoft SMARTDreif", table + beep + 4 * pause},
      {"Copywhite 1991, 1995, 2002 Meiersoft Corp.", table + beep + 4 * pause},
  };
  std::vector<double> first_seen(expected.size(), -1);
  bool table_at_top = false;
  const Boot boot([&](Boot& b, const Screen& s) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (first_seen[i] >= 0) continue;
      for (int row = 3; row <= 23; ++row) {
        if (frame_text(s, row, 7, 68).find(expected[i].first) != std::string::npos)
          first_seen[i] = b.rig.dev.now_seconds();
      }
    }
    // While the beep sounds the table stands alone on rows 3-12 of the
    // wiped area, in light grey.
    bool alone = frame_text(s, 3, 7, 1) == "╔" && frame_text(s, 12, 74, 1) == "╝" &&
                 s.at(3, 7).attr == attr_of(colour::light_grey, colour::black);
    for (int row = 13; row <= 23; ++row) alone = alone && visible_row(s, row).empty();
    table_at_top = table_at_top || alone;
  });
  EXPECT_TRUE(table_at_top);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_GE(first_seen[i], 0) << expected[i].first;
    EXPECT_NEAR(first_seen[i] - first_seen[0], expected[i].second, kTick) << expected[i].first;
  }
  // The last lines follow the last pause at once.
  EXPECT_NEAR(boot.seconds - first_seen[0], table + beep + 5 * pause, 2 * kTick);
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
