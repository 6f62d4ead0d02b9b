// The waits of the faces on a fake clock: each wait ends when it should,
// never sleeps without a time limit unless it waits for a key, and shows
// the blink phase without an update of its own beside a drawing step.
#include "frame_pacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "device.h"
#include "display.h"

namespace platform {
namespace {

// A sleep that nothing will ever end: on a real face the program stands
// still for good.
struct Frozen : std::runtime_error {
  Frozen() : std::runtime_error("slept without a time limit and no key coming") {}
};

// A face on a fake clock. Its work between the two clock reads of a wait
// costs `attend_cost_us`; each show that changes the picture (the cells, or
// the blink phase of blinking cells) is an update.
class FakeFace : public PacedFace {
 public:
  explicit FakeFace(std::int64_t start_us) : now(start_us) {}

  std::int64_t now_us() override { return now; }
  void show(const Screen& screen) override {
    const bool phase = blink_visible(now);
    const bool changed = !shown || *shown != screen || (has_blinking_cells(screen) && phase != phase_);
    shown = screen;
    phase_ = phase;
    if (!changed) return;
    updates_us.push_back(now);
    pacer.frame_sent(now);
  }
  std::int64_t attend() override {
    now += attend_cost_us;
    return kForever;
  }
  bool key_ready() const override { return key_at_us && *key_at_us <= now; }
  void sleep(SleepLimit limit, bool wake_on_key) override {
    sleeps.push_back(limit);
    const bool key_coming = wake_on_key && key_at_us;
    // A page of old took any negative time for "no time limit".
    if ((!limit || *limit < 0) && !key_coming) throw Frozen();
    std::int64_t to = limit && *limit >= 0 ? now + *limit : kForever;
    if (key_coming) to = std::min(to, std::max(now, *key_at_us));
    now = to;
    if (sleeps.size() > 10'000) throw std::runtime_error("the wait spins");
  }

  FramePacer pacer;
  std::int64_t now;
  std::int64_t attend_cost_us = 0;
  std::optional<std::int64_t> key_at_us;
  std::optional<Screen> shown;
  std::vector<std::int64_t> updates_us;
  std::vector<SleepLimit> sleeps;

 private:
  bool phase_ = true;
};

constexpr std::int64_t kStart = 1'000'000;

struct WaitCase {
  const char* name;
  std::int64_t last_frame;  // before kStart
  std::int64_t deadline;    // after kStart (kForever: none)
  bool wake_on_key;
  std::optional<std::int64_t> key_at;  // after kStart
  std::int64_t attend_cost;
  std::int64_t ends_at;     // after kStart; the face's work after the last read included
  std::optional<std::int64_t> first_show_at;  // after kStart; none: not shown
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class PacerWait : public testing::TestWithParam<WaitCase> {};

TEST_P(PacerWait, EndsWhenItShouldAndShowsOnceTheFrameIsDue) {
  const WaitCase& c = GetParam();
  FakeFace face(kStart);
  face.pacer.frame_sent(kStart - c.last_frame);
  face.attend_cost_us = c.attend_cost;
  if (c.key_at) face.key_at_us = kStart + *c.key_at;
  Screen screen;
  const std::int64_t deadline = c.deadline == kForever ? kForever : kStart + c.deadline;
  ASSERT_NO_THROW(face.pacer.idle_until(face, deadline, c.wake_on_key, screen));
  EXPECT_EQ(face.now - kStart, c.ends_at);
  for (const SleepLimit& limit : face.sleeps) {
    if (!c.wake_on_key) {
      ASSERT_TRUE(limit.has_value());
    }
    if (limit) {
      EXPECT_GE(*limit, 0);
    }
  }
  if (c.first_show_at) {
    ASSERT_FALSE(face.updates_us.empty());
    EXPECT_EQ(face.updates_us.front() - kStart, *c.first_show_at);
  } else {
    EXPECT_TRUE(face.updates_us.empty());
  }
}

constexpr std::int64_t kFrame = kFrameIntervalUs;

// Short waits in a row: the last frame went out a little less than a frame
// ago, and the face's work between the clock reads (feeding the sound) takes
// 5 us, so the frame falls due before, at or after the second read.
INSTANTIATE_TEST_SUITE_P(
    Table, PacerWait,
    testing::Values(
        WaitCase{"FrameDueBetweenTheReads", kFrame - 4, 5000, false, {}, 5, 5005, 5},
        WaitCase{"FrameDueAtTheSecondRead", kFrame - 5, 5000, false, {}, 5, 5005, 5},
        WaitCase{"FrameDueJustAfterTheSecondRead", kFrame - 6, 5000, false, {}, 5, 5005, 6},
        WaitCase{"FrameDueIn3_9ms", kFrame - 3905, 5000, false, {}, 5, 5005, 3905},
        WaitCase{"FrameDueAfterTheWait", kFrame - 6000, 5000, false, {}, 5, 5005, {}},
        WaitCase{"ZeroLengthWait", 0, 0, false, {}, 5, 5, {}},
        WaitCase{"DeadlineInThePast", 2 * kFrame, -3000, false, {}, 5, 5, 0},
        WaitCase{"LongWaitShowsAtOnce", 0, 100'000, false, {}, 5, 100'005, 0},
        WaitCase{"KeyWaitWithoutDeadline", 0, kForever, true, 70'000, 5, 70'005, 0},
        WaitCase{"KeyWaitDeadlineFirst", 0, 30'000, true, 70'000, 5, 30'005, 0},
        WaitCase{"KeyWaitKeyFirst", 0, 30'000, true, 10'000, 5, 10'005, 0},
        WaitCase{"KeyAlreadyThere", 0, kForever, true, -1, 5, 5, 0}),
    [](const testing::TestParamInfo<WaitCase>& param) { return std::string(param.param.name); });

TEST(SleepUntil, NeverNegativeAndOnlyKForeverHasNoLimit) {
  EXPECT_EQ(sleep_until(999, 1000), SleepLimit{0});
  EXPECT_EQ(sleep_until(1000, 1000), SleepLimit{0});
  EXPECT_EQ(sleep_until(1001, 1000), SleepLimit{1});
  EXPECT_EQ(sleep_until(kForever, 1000), std::nullopt);
  EXPECT_EQ(sleep_until(kForever - 1, 1000), SleepLimit{kForever - 1001});
}

// A blinking screen drawn in steps (a star field, a title's ticks): every
// blink phase goes out, with a step when one comes within a frame of it,
// and no two updates come within a frame of each other.
TEST(PacerBlink, PhaseGoesOutWithANearbyStepNeverBesideIt) {
  for (const std::int64_t period : {50'000, 54'945, 100'000, 300'000}) {
    SCOPED_TRACE(period);
    FakeFace face(kStart);
    face.attend_cost_us = 3;
    Screen screen;
    screen.at(12, 34).attr = 0x8E;
    std::int64_t step_at = kStart;
    for (int step = 0; step < 200; ++step) {
      screen.at(1, 1).ch = static_cast<std::uint8_t>(step);
      step_at += period;
      ASSERT_NO_THROW(face.pacer.idle_until(face, step_at, false, screen));
    }
    const auto& updates = face.updates_us;
    for (std::size_t i = 1; i < updates.size(); ++i)
      ASSERT_GE(updates[i] - updates[i - 1], kFrame) << "at " << updates[i];
    // Each phase shows at most two frames late.
    for (std::int64_t boundary = (kStart / kBlinkPhaseUs + 1) * kBlinkPhaseUs;
         boundary + 3 * kFrame < face.now; boundary += kBlinkPhaseUs) {
      const bool shown = std::any_of(updates.begin(), updates.end(), [&](std::int64_t at) {
        return at >= boundary && at <= boundary + 2 * kFrame + 10;
      });
      EXPECT_TRUE(shown) << "phase at " << boundary;
    }
  }
}

TEST(PacerBlink, KeyWaitWakesForEachPhaseOnly) {
  FakeFace face(kStart);
  face.key_at_us = kStart + 10 * kBlinkPhaseUs + 1000;
  Screen screen;
  screen.at(1, 1).attr = 0x87;
  face.pacer.idle_until(face, kForever, true, screen);
  // The first picture, then one update per phase boundary.
  ASSERT_EQ(face.updates_us.size(), 11u);
  for (std::size_t i = 1; i < face.updates_us.size(); ++i)
    EXPECT_EQ(face.updates_us[i] % kBlinkPhaseUs, 0);
  EXPECT_EQ(face.sleeps.size(), 11u);
}

}  // namespace
}  // namespace platform
