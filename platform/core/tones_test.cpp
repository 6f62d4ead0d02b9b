// The tone queue on the virtual clock: when play_tone, play_music and beep
// return, and what reaches the sound device when.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "console.h"
#include "virtual_device.h"

namespace platform {
namespace {

constexpr std::int64_t kMs = 1000;

class ToneQueue : public testing::Test {
 protected:
  // Virtual time since the test started, in microseconds.
  std::int64_t elapsed() { return dev_.now_us() - start_; }
  std::int64_t queued_at(std::size_t i) const { return dev_.tones().at(i).at_us - start_; }

  VirtualDevice dev_;
  Console con_{dev_};
  std::int64_t start_ = dev_.now_us();
};

TEST_F(ToneQueue, ForegroundHalfNoteReturnsAfterExactlyOneSecond) {
  con_.play_music("L2C");
  EXPECT_EQ(elapsed(), 1000 * kMs);
  ASSERT_EQ(dev_.tones().size(), 2u);
  EXPECT_EQ(dev_.tones()[0].tone, (Tone{1047, 350}));
  EXPECT_EQ(dev_.tones()[1].tone, (Tone{0, 50}));
  EXPECT_EQ(queued_at(1), 0);  // both queued at once, then waited for
}

std::string many_notes(const std::string& head, int count) {
  std::string s = head;
  for (int i = 0; i < count; ++i) s += "C";
  return s;
}

TEST_F(ToneQueue, BackgroundReturnsWithAFullQueueStillToPlay) {
  // At T255 L64 each C is one entry of 4 units (10 ms).
  con_.play_music(many_notes("MBT255L64", 60));
  // Entries 38..59 each waited for one of the first 22 to finish.
  EXPECT_EQ(elapsed(), 22 * 10 * kMs);
  ASSERT_EQ(dev_.tones().size(), 60u);
  EXPECT_EQ(queued_at(37), 0);
  EXPECT_EQ(queued_at(38), 10 * kMs);
  EXPECT_EQ(queued_at(59), 220 * kMs);
  // The next tone still finds the queue full and waits for one more entry.
  con_.play_tone(1000, 1);
  EXPECT_EQ(elapsed(), 230 * kMs);
}

TEST_F(ToneQueue, ForegroundStringLongerThanTheQueueWaitsForItsLastNote) {
  con_.play_music(many_notes("T255L64", 50));
  EXPECT_EQ(elapsed(), 50 * 10 * kMs);
  EXPECT_EQ(queued_at(38), 10 * kMs);
}

TEST_F(ToneQueue, ForegroundToneWaitsForTheTonesBeforeIt) {
  con_.play_tone(4000, 1);
  EXPECT_EQ(elapsed(), 0);  // returns at once, the tone sounds on
  con_.play_tone(4000, 1);
  EXPECT_EQ(elapsed(), 22 * 2500);  // 22 units of the first tone
  ASSERT_EQ(dev_.tones().size(), 2u);
  EXPECT_EQ(queued_at(1), 22 * 2500);
  EXPECT_EQ(dev_.tones()[1].tone, (Tone{4000, 22}));
}

// A busy machine: every wait that ends by time wakes this late.
class ToneQueueOnALateClock : public testing::TestWithParam<double> {};

TEST_P(ToneQueueOnALateClock, ASweepOfOneUnitTonesNeverRunsTheDeviceDry) {
  const double late_ms = GetParam();
  VirtualDevice dev;
  dev.set_wake_lateness(late_ms / 1000.0);
  Console con(dev);
  const std::int64_t start = dev.now_us();
  for (int i = 0; i < 400; ++i) con.play_tone(6000 + 35 * i, 0.03);
  const std::vector<RecordedTone>& tones = dev.tones();
  ASSERT_EQ(tones.size(), 400u);
  // A device plays them back to back after its lead: each must arrive before
  // the one ahead of it has played out.
  const std::int64_t device_start = tones[0].at_us + kSoundLeadUnits * 2500;
  for (std::size_t i = 1; i < tones.size(); ++i)
    ASSERT_LE(tones[i].at_us, device_start + static_cast<std::int64_t>(i) * 2500) << "tone " << i;
  // The sweep keeps its pace: one unit a tone, late by a wake-up at most.
  const std::int64_t took = dev.now_us() - start;
  EXPECT_GE(took, 399 * 2500);
  EXPECT_LE(took, 399 * 2500 + std::llround(late_ms * 1000) + 2500);
}

INSTANTIATE_TEST_SUITE_P(WakeUpLateness, ToneQueueOnALateClock, testing::Values(0.5, 3.0, 10.0));

TEST_F(ToneQueue, ATonePlayedAfterTheDeviceRanDryStartsWhenQueued) {
  con_.play_music("L64C");
  // Longer than the device's lead: it has played everything.
  dev_.idle_until(dev_.now_us() + 50 * kMs, false, con_.screen());
  const std::int64_t before = dev_.now_us();
  con_.play_tone(1000, 1);
  EXPECT_EQ(dev_.now_us(), before);
  con_.play_tone(1000, 1);
  EXPECT_EQ(dev_.now_us() - before, 22 * 2500);
}

TEST_F(ToneQueue, BackgroundTonesQueueWithoutWaiting) {
  con_.play_music("MB");
  for (int i = 0; i < 38; ++i) con_.play_tone(1000, 1);
  EXPECT_EQ(elapsed(), 0);
  con_.play_tone(1000, 1);
  EXPECT_EQ(elapsed(), 22 * 2500);
}

TEST_F(ToneQueue, ToneDurationsAndSilence) {
  con_.play_music("MB");
  con_.play_tone(4000, 0.1);
  con_.play_tone(0, 1);
  con_.play_tone(37, 0.03);
  con_.play_tone(32767, 3);
  ASSERT_EQ(dev_.tones().size(), 4u);
  EXPECT_EQ(dev_.tones()[0].tone, (Tone{4000, 2}));
  EXPECT_EQ(dev_.tones()[1].tone, (Tone{0, 22}));
  EXPECT_EQ(dev_.tones()[2].tone, (Tone{37, 1}));
  EXPECT_EQ(dev_.tones()[3].tone, (Tone{32767, 66}));
}

TEST_F(ToneQueue, ZeroTicksCutsTheToneShort) {
  con_.play_tone(400, 0.1);
  con_.play_tone(0, 0);
  ASSERT_EQ(dev_.tones().size(), 1u);
  EXPECT_EQ(dev_.tones()[0].tone, (Tone{400, 2}));
  EXPECT_EQ(dev_.stops(), 1);
  // The queue is empty: the next foreground tone has nothing to wait for.
  con_.play_tone(500, 1);
  EXPECT_EQ(elapsed(), 0);
  EXPECT_EQ(queued_at(1), 0);
}

TEST_F(ToneQueue, BeepWaitsForTheQueueThenTakesAQuarterSecond) {
  con_.play_music("MBL2C");
  EXPECT_EQ(elapsed(), 0);
  con_.beep();
  EXPECT_EQ(dev_.beeps(), 1);
  EXPECT_EQ(elapsed(), 1250 * kMs);
  // Nothing is left queued: a foreground tone now starts at once.
  con_.play_music("MF");
  con_.play_tone(500, 1);
  EXPECT_EQ(elapsed(), 1250 * kMs);
}

TEST_F(ToneQueue, ForegroundStringQueuesBehindEarlierSound) {
  con_.play_music("MBL2C");
  con_.play_music("MFL4C");
  // Queued at once, behind the half note: it ends at 1.5 s.
  EXPECT_EQ(queued_at(2), 0);
  EXPECT_EQ(elapsed(), 1500 * kMs);
}

TEST_F(ToneQueue, SettingsOnlyStringReturnsAtOnce) {
  con_.play_tone(1000, 10);
  con_.play_music("O1L64");
  EXPECT_EQ(elapsed(), 0);
  EXPECT_EQ(con_.music_settings().octave, 1);
  EXPECT_EQ(con_.music_settings().length, 64);
}

TEST_F(ToneQueue, FaultyStringQueuesNothingAndKeepsTheSettings) {
  EXPECT_THROW(con_.play_music("MBO3CDE$"), MusicError);
  EXPECT_TRUE(dev_.tones().empty());
  EXPECT_EQ(con_.music_settings(), MusicSettings{});
  EXPECT_EQ(elapsed(), 0);
}

TEST_F(ToneQueue, FrequenciesBelow37AreRejected) {
  for (double hz : {1.0, 36.0, -5.0, 32768.0, 1e300, std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::quiet_NaN()})
    EXPECT_THROW(con_.play_tone(hz, 1), std::invalid_argument) << hz;
  EXPECT_THROW(con_.play_tone(440, -1), std::invalid_argument);
  EXPECT_TRUE(dev_.tones().empty());
}

TEST_F(ToneQueue, NoTimerHandlerRunsWhileMusicPlays) {
  int runs = 0;
  con_.every_seconds(1, [&] { ++runs; });
  con_.timer_on();
  con_.play_music("L1C");  // two seconds
  EXPECT_EQ(runs, 0);
  con_.poll_key();
  EXPECT_GE(runs, 1);
}

TEST_F(ToneQueue, StartingTheNextProgramStopsTheSound) {
  const VirtualExit exit = run_virtual([&] {
    con_.play_music("MBL1CDE");
    con_.start_program("plauder");
  });
  EXPECT_EQ(exit.kind, VirtualExit::Kind::started);
  EXPECT_EQ(dev_.stops(), 1);
}

TEST_F(ToneQueue, EndingTheProgramStopsTheSound) {
  const VirtualExit exit = run_virtual([&] {
    con_.play_music("MBL1CDE");
    con_.end_program();
  });
  EXPECT_EQ(exit.kind, VirtualExit::Kind::ended);
  EXPECT_EQ(dev_.stops(), 1);
}

}  // namespace
}  // namespace platform
