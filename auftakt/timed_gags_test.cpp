#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "auftakt_test_kit.h"

namespace auftakt {
namespace {

using platform::testing::draw;
using namespace auftakt::testing;

// A draw of step_wait: 1 gives 2 seconds, 2 and 3 one second, 4-10 none.
constexpr double step_draw(int drawn) { return draw(drawn, 10); }

// The count replaces the "9" and the blanks beside it once a second; the rest
// of the row stays.
TEST(TimedGags, CountdownCountsInPlace) {
  Rig<Auftakt> rig;
  rig.dev.script_random(always(draw(1, 3)));
  std::vector<Sighting> counts;
  watch_row(rig, counts, 11, 22, 39, 41);
  const GagRun run = run_in_box(rig, countdown);

  std::vector<std::string> expected;
  for (char digit = '9'; digit >= '2'; --digit) {
    expected.push_back(std::string("          in genau ") + digit + " Sekunden          ");
  }
  expected.push_back("         in genau EINER Sekunde        ");
  expected.push_back("               J E T Z T               ");
  // The first sighting is the row before the box.
  ASSERT_EQ(counts.size(), expected.size() + 1);
  counts.erase(counts.begin());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(counts[i].text, expected[i]) << i;
    EXPECT_EQ(counts[i].attr, kBlackOnGrey) << i;
    if (i > 0) {
      EXPECT_NEAR(counts[i].at - counts[i - 1].at, 1.0, 0.15) << i;
    }
  }

  // Two clicks of a tenth of a tick after each count, higher for the higher
  // counts, and two low ones before the last second.
  const int click = platform::ticks_to_units(0.1);
  const std::vector<platform::Tone> expected_tones{
      {1600, click}, {2400, click}, {1400, click}, {2100, click}, {1200, click}, {1800, click},
      {1000, click}, {1500, click}, {800, click},  {1200, click}, {600, click},  {900, click},
      {400, click},  {600, click},  {200, platform::ticks_to_units(0.21)},
      {300, platform::ticks_to_units(0.2)}};
  EXPECT_EQ(run.tones, expected_tones);
}

// The year gag ends on the sixth tick of its timer, having queued its five
// tunes one after another, and leaves the timer off.
TEST(TimedGags, TheYearEndsOnTheSixthTick) {
  Rig<Auftakt> rig;
  rig.dev.set_wall_time(2031, 3, 4, 9, 30, 0);
  std::size_t first_tone = 0;
  double timer_seconds = 0;
  int ticks_at_end = -1, ticks_later = -1;
  const auto outcome = rig.run([&](Auftakt& a) {
    open_box_over_stars(a);
    first_tone = rig.dev.tones().size();
    const double start = rig.dev.now_seconds();
    the_year(a);
    timer_seconds = rig.dev.now_seconds() - start - 2;
    ticks_at_end = a.tick_count;
    EXPECT_TRUE(a.year_done);
    star_wait(a, 3, false);
    ticks_later = a.tick_count;
  });
  ASSERT_TRUE(outcome.returned);
  EXPECT_EQ(ticks_at_end, 6);
  EXPECT_EQ(ticks_later, 6);
  EXPECT_EQ(rig.cells(11, 22, 39), "     Wir schreiben das Jahr 2031...    ");
  // Six ticks a second apart, but the handler waits for room in the full tone
  // queue with tunes 3 to 5, so the ticks fall about two seconds late.
  EXPECT_NEAR(timer_seconds, 8, 0.6);

  platform::MusicSettings settings;
  platform::translate_music(jingles::kOpening, settings);
  std::vector<platform::Tone> expected = platform::translate_music(jingles::kYearStart, settings);
  for (std::string_view tune : jingles::kYearTunes) {
    const auto tones = platform::translate_music(tune, settings);
    expected.insert(expected.end(), tones.begin(), tones.end());
  }
  EXPECT_EQ(heard(rig.dev, first_tone), expected);
}

// The number of full cells of a progress bar's 36 cells, or nothing when
// they are not all full or empty bar cells.
std::optional<int> full_cells(const std::string& cells) {
  constexpr std::string_view kFull = "█", kEmpty = "░";
  int full = 0;
  for (std::size_t at = 0; at < cells.size(); at += kFull.size()) {
    const std::string_view cell = std::string_view(cells).substr(at, kFull.size());
    if (cell == kFull) {
      ++full;
    } else if (cell != kEmpty) {
      return std::nullopt;
    }
  }
  return full;
}

// Each step of a bar moves it by one cell after its pause of 0, 1 or 2
// seconds, until it is full (or, backwards, empty).
TEST(TimedGags, ProgressBarsMoveOneCellPerStep) {
  struct StepCase {
    Gag gag;
    int drawn;
    double step_seconds;
  };
  for (const StepCase& c : {StepCase{progress_bar, 1, 2}, StepCase{progress_bar, 3, 1},
                            StepCase{progress_bar, 4, 0}, StepCase{progress_bar, 10, 0},
                            StepCase{progress_bar_backwards, 2, 1},
                            StepCase{progress_bar_backwards, 5, 0}}) {
    SCOPED_TRACE(::testing::Message() << (c.gag == progress_bar ? "forwards" : "backwards")
                                    << ", drawn " << c.drawn);
    Rig<Auftakt> rig;
    rig.dev.script_random(always(step_draw(c.drawn)));
    std::vector<Sighting> bars;
    watch_row(rig, bars, 12, 24, 36, 24);
    run_in_box(rig, c.gag);

    const bool forwards = c.gag == progress_bar;
    std::vector<double> step_times;
    for (const Sighting& bar : bars) {
      const std::optional<int> full = full_cells(bar.text);
      if (!full) continue;  // the row before the bar or after it
      const int steps = static_cast<int>(step_times.size());
      EXPECT_EQ(*full, forwards ? steps : 36 - steps);
      // The full cells from the left in yellow on grey, the rest of the
      // track dark grey on grey.
      for (std::size_t i = 0; i < bar.attrs.size(); ++i) {
        EXPECT_EQ(bar.attrs[i], static_cast<int>(i) < *full ? 0x7E : 0x78) << steps << ":" << i;
      }
      step_times.push_back(bar.at);
    }
    // The track and the first 35 steps; the chat or a clear follows the last
    // step at once, so it shows in no frame (the outcome table checks it).
    ASSERT_EQ(step_times.size(), 36u);
    for (std::size_t i = 1; i < step_times.size(); ++i) {
      EXPECT_NEAR(step_times[i] - step_times[i - 1], c.step_seconds, 0.15) << i;
    }
  }
}

// Between the standard box and the wide one (forwards), or the wide one
// and the standard one (backwards), the screen is empty sky for a second.
TEST(TimedGags, ProgressBarsShowASecondOfEmptySkyBetweenTheBoxes) {
  for (const Gag gag : {progress_bar, progress_bar_backwards}) {
    SCOPED_TRACE(gag == progress_bar ? "forwards" : "backwards");
    Rig<Auftakt> rig;
    rig.dev.script_random(always(step_draw(5)));  // steps without a pause
    // The background of a cell inside both boxes, each time it changes.
    std::vector<std::pair<int, double>> backgrounds;
    bool started = false;
    rig.dev.watcher = [&](const platform::Screen& screen) {
      const int background = screen.at(10, 30).background();
      if (started && (backgrounds.empty() || backgrounds.back().first != background)) {
        backgrounds.push_back({background, rig.dev.now_seconds()});
      }
    };
    rig.run([&](Auftakt& a) {
      open_box_over_stars(a);
      started = true;
      gag(a);
    });
    // Frames in the middle of a redraw (the clear before the wide box) are
    // skipped.
    std::vector<std::pair<int, double>> held;
    for (std::size_t i = 0; i < backgrounds.size(); ++i) {
      const bool brief = i + 1 < backgrounds.size() &&
                         backgrounds[i + 1].second - backgrounds[i].second < 0.02;
      if (brief || (!held.empty() && held.back().first == backgrounds[i].first)) continue;
      held.push_back(backgrounds[i]);
    }
    backgrounds = held;
    ASSERT_EQ(backgrounds.size(), 3u);
    EXPECT_EQ(backgrounds[0].first, 7);
    EXPECT_EQ(backgrounds[1].first, 0);
    EXPECT_EQ(backgrounds[2].first, 7);
    EXPECT_NEAR(backgrounds[2].second - backgrounds[1].second, 1.0, 0.15);
  }
}

TEST(TimedGags, StepWaitRoundsHalvesToEven) {
  Rig<Auftakt> rig;
  std::vector<double> draws;
  for (int drawn = 1; drawn <= 10; ++drawn) draws.push_back(step_draw(drawn));
  rig.dev.script_random(draws);
  std::vector<int> waits;
  rig.run([&](Auftakt& a) {
    for (int i = 0; i < 10; ++i) waits.push_back(step_wait(a));
  });
  EXPECT_EQ(waits, (std::vector<int>{2, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
}

// The wide box is one column wider and one row taller than the standard box;
// the bar's track lies between its two upright lines.
TEST(TimedGags, WideBoxFramesTheTrack) {
  Rig<Auftakt> rig;
  rig.run([&](Auftakt& a) {
    fill_sky(a.con);
    draw_wide_box(a.con);
  });
  EXPECT_EQ(rig.cells(9, 22, 41), "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄ ");
  EXPECT_EQ(rig.cells(14, 22, 42), "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀ █");
  EXPECT_EQ(rig.cells(15, 22, 43), " ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀ ");
  for (int row = 10; row <= 13; ++row) EXPECT_EQ(rig.cells(row, 61, 4), "  █ ") << row;
  // Corners light blue and light cyan above, cyan and blue below.
  EXPECT_EQ(rig.con().attr_at(9, 22), 0x09);
  EXPECT_EQ(rig.con().attr_at(9, 61), 0x0B);
  EXPECT_EQ(rig.con().attr_at(14, 22), 0x03);
  EXPECT_EQ(rig.con().attr_at(14, 61), 0x01);
  EXPECT_EQ(rig.con().attr_at(15, 63), 0x08);
  EXPECT_EQ(rig.cells(12, 23, 1), "│");
  EXPECT_EQ(rig.cells(12, 60, 1), "│");
  EXPECT_EQ(rig.cells(10, 41, 1), "0");  // of "50%"
  EXPECT_EQ(rig.cells(11, 41, 1), "┴");
  EXPECT_EQ(rig.con().foreground(), 0);
  EXPECT_EQ(rig.con().background(), 7);
}

}  // namespace
}  // namespace auftakt
