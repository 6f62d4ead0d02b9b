// The waits and reads of the programs: the pause, the wait that a chosen key
// can cut short, and the whole blocking key.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "console_test_kit.h"
#include "virtual_device.h"

namespace platform {
namespace {

using testing::Rig;

constexpr double kTick = 1 / kTicksPerSecond;

// --- wait_or_key -------------------------------------------------------------

struct WaitCase {
  const char* name;
  double seconds;
  int key_code;
  std::vector<std::pair<double, std::string>> keys;
  double ends_at;  // virtual seconds, within two clock ticks
};

void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class WaitOrKey : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitOrKey, EndsAfterItsTimeOrAtItsKeyAndConsumesTheRest) {
  const WaitCase& c = GetParam();
  Rig<void> rig;
  for (const auto& [at, key] : c.keys) rig.dev.key_at(at, key);
  const auto outcome =
      rig.run([&](Console& con) { wait_or_key(con, c.seconds, c.key_code); });
  ASSERT_TRUE(outcome.returned);
  EXPECT_GE(rig.dev.now_seconds(), c.ends_at);
  EXPECT_LT(rig.dev.now_seconds(), c.ends_at + 2 * kTick);
  EXPECT_TRUE(rig.dev.keys_left().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitOrKey,
    ::testing::Values(
        WaitCase{"OtherKeysAreLostEnterEndsIt", 3, 13, {{0.5, "x"}, {1.0, "\r"}}, 1.0},
        WaitCase{"WithoutItsKeyItRunsItsTime", 3, 13, {{0.5, "x"}, {0.6, "\x1b"}}, 3.0},
        WaitCase{"KeyCodeZeroIgnoresEnter", 1, 0, {{0.5, "\r"}}, 1.0},
        // The cursor key Left has the scan code of K; only the letter ends it.
        WaitCase{"ExtendedKeysNeverEndIt", 2, 'K', {{0.3, extended_key(scan::left)}, {0.9, "K"}},
                 0.9},
        WaitCase{"NoTimeLimitWaitsForTheKey", 0, 13, {{40.0, "\r"}}, 40.0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(WaitOrKeyClock, AWaitAcrossMidnightEndsAfterItsLength) {
  Rig<void> rig;
  rig.dev.set_wall_time(2026, 12, 31, 23, 59, 59.5);
  rig.dev.set_time_limit(60);
  const auto outcome = rig.run([](Console& con) { wait_or_key(con, 2, 0); });
  ASSERT_TRUE(outcome.returned);
  EXPECT_NEAR(rig.dev.now_seconds(), 2.0, 2 * kTick);
}

// --- pause_seconds -----------------------------------------------------------

TEST(PauseSeconds, ZeroWaitsForTheNextClockTick) {
  Rig<void> rig;  // a fresh console for each case
  VirtualDevice& dev = rig.dev;
  Console& con = rig.con();
  double before = 0, after = 0;
  run_virtual([&] {
    before = dev.now_seconds();
    pause_seconds(con, 0);
    after = dev.now_seconds();
    con.end_program();
  });
  EXPECT_NEAR(after - before, kTick, 1e-6);
}

TEST(PauseSeconds, LastsBetweenNAndOneTickMore) {
  for (int seconds : {1, 3}) {
    Rig<void> rig;  // a fresh console for each case
    VirtualDevice& dev = rig.dev;
    Console& con = rig.con();
    double start = 0, end = 0;
    run_virtual([&] {
      start = dev.now_seconds();
      pause_seconds(con, seconds);
      end = dev.now_seconds();
      con.end_program();
    });
    EXPECT_GT(end - start, seconds) << seconds;
    EXPECT_LE(end - start, seconds + kTick + 1e-3) << seconds;
  }
}

// Effects run pauses back to back, often with only a tone in between: each
// pause still starts in the tick it is called in.
TEST(PauseSeconds, RightAfterAnotherPauseOrAToneLastsOnlyItsOwnLength) {
  for (int seconds : {0, 1, 3}) {
    for (bool tone_between : {false, true}) {
      Rig<void> rig;  // a fresh console for each case
      VirtualDevice& dev = rig.dev;
      Console& con = rig.con();
      double start = 0, end = 0;
      run_virtual([&] {
        pause_seconds(con, 0);
        if (tone_between) con.play_tone(1200, 0.1);
        start = dev.now_seconds();
        pause_seconds(con, seconds);
        end = dev.now_seconds();
        con.end_program();
      });
      EXPECT_GT(end - start, seconds) << seconds << " " << tone_between;
      EXPECT_LE(end - start, seconds + kTick + 1e-3) << seconds << " " << tone_between;
    }
  }
}

TEST(PauseSeconds, LeavesKeysWaitingAndServicesTheTimer) {
  Rig<void> rig;  // a fresh console for each case
  VirtualDevice& dev = rig.dev;
  dev.type_at(0.2, "x");
  Console& con = rig.con();
  int ticks = 0;
  std::string key;
  run_virtual([&] {
    con.every_seconds(1, [&] { ++ticks; });
    con.timer_on();
    pause_seconds(con, 3);
    key = con.poll_key();
    con.end_program();
  });
  EXPECT_EQ(key, "x");
  EXPECT_EQ(ticks, 3);
}

// --- wait_whole_key ----------------------------------------------------------

// Alt+F3 comes as NUL and scan code 106, which is "j": the scan code comes
// with its key, not as a key of its own.
TEST(WaitWholeKey, ReadsAnExtendedKeyWithItsScanCode) {
  Rig<void> rig;
  rig.dev.key_at(0, extended_key(106));
  rig.dev.type_at(1, "n");
  std::vector<std::string> keys;
  const auto outcome = rig.run([&](Console& con) {
    keys.push_back(wait_whole_key(con));
    keys.push_back(wait_whole_key(con));
  });
  ASSERT_TRUE(outcome.returned);
  EXPECT_EQ(keys, (std::vector<std::string>{extended_key(106), "n"}));
}

}  // namespace
}  // namespace platform
