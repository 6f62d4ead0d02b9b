// The SDL sound device end to end, through SDL's file-writing "disk" driver:
// what the audio callback hands to the device, read back from the file.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "sdl_sound.h"
#include "square_synth.h"

namespace platform {
namespace {

std::vector<float> read_samples(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  // An empty file gives empty vectors, whose data() may be null.
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

struct Span {
  std::size_t first = 0, last = 0;
  bool found = false;
};

// First and last sample with sound.
Span sounding_span(const std::vector<float>& s) {
  Span span;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == 0.0f) continue;
    if (!span.found) span.first = i;
    span.last = i;
    span.found = true;
  }
  return span;
}

class SdlDiskDevice : public testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("sdl_sound_test_" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    pace_device_ms(1);  // several times faster than real time
  }
  // Milliseconds the driver sleeps between buffers of 512 frames (10.7 ms).
  static void pace_device_ms(int ms) {
    ::setenv("SDL_DISKAUDIODELAY", std::to_string(ms).c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove(path_);
  }

  // Waits until the file holds sound followed by `quiet_after` silent samples.
  std::vector<float> samples_when_done(std::size_t quiet_after) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < give_up) {
      std::vector<float> s = read_samples(path_);
      const Span span = sounding_span(s);
      if (span.found && s.size() > span.last + quiet_after) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "the device never played the tones";
    return {};
  }

  std::filesystem::path path_;
};

TEST_F(SdlDiskDevice, PlaysNoteCAsTheSynthRendersIt) {
  testing::internal::CaptureStderr();
  std::unique_ptr<ToneSink> sink = open_sound_device();
  ASSERT_NE(sink, nullptr);
  MusicSettings settings;
  for (const Tone& tone : translate_music("C", settings)) sink->play(tone);
  const std::vector<float> s = samples_when_done(3000);
  sink.reset();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  const Span span = sounding_span(s);
  ASSERT_TRUE(span.found);
  const std::size_t length = span.last - span.first + 1;
  EXPECT_GE(length, 20990u);
  EXPECT_LE(length, 21000u);
  int crossings = 0;
  for (std::size_t i = span.first + 501; i < span.first + 20500; ++i)
    crossings += (s[i - 1] < 0) != (s[i] < 0);
  // 20 000 samples of 1047 Hz hold 872 half periods.
  EXPECT_NEAR(crossings, 872, 2);
}

TEST_F(SdlDiskDevice, ShortTonesPushedOneByOneJoinWithoutGaps) {
  // A device a little slower than real time, so only the sink's own lead can
  // keep it fed.
  pace_device_ms(11);
  std::unique_ptr<ToneSink> sink = open_sound_device();
  ASSERT_NE(sink, nullptr);
  // As a foreground sweep does it: each one-unit tone when the last has ended
  // on the clock.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 40; ++i) {
    std::this_thread::sleep_until(start + i * std::chrono::microseconds(2500));
    sink->play({6000 + 100 * (i % 2), 1});
  }
  const std::vector<float> s = samples_when_done(1000);
  sink.reset();
  const Span span = sounding_span(s);
  ASSERT_TRUE(span.found);
  EXPECT_GE(span.last - span.first + 1, 40u * 120 - 8);
  std::size_t longest_quiet = 0, quiet = 0;
  for (std::size_t i = span.first; i <= span.last; ++i) {
    quiet = std::fabs(s[i]) < 0.05f ? quiet + 1 : 0;
    longest_quiet = std::max(longest_quiet, quiet);
  }
  EXPECT_LT(longest_quiet, 6u);
}

TEST_F(SdlDiskDevice, ToneCutAtOnceStillReachesTheDeviceAsAClick) {
  std::unique_ptr<ToneSink> sink = open_sound_device();
  ASSERT_NE(sink, nullptr);
  // play_tone(400, 0.1) and at once play_tone(0, 0).
  sink->play({400, 2});
  sink->stop();
  const std::vector<float> s = samples_when_done(2000);
  sink.reset();
  const Span span = sounding_span(s);
  ASSERT_TRUE(span.found);
  const std::size_t length = span.last - span.first + 1;
  EXPECT_GE(length, 60u);
  EXPECT_LE(length, static_cast<std::size_t>(SquareSynth::kClickSamples));
  // Ramped in, not a step.
  EXPECT_LT(std::fabs(s[span.first]), 0.05f);
  float loudest = 0.0f;
  for (std::size_t i = span.first; i <= span.last; ++i) loudest = std::max(loudest, std::fabs(s[i]));
  EXPECT_GT(loudest, 0.1f);
}

TEST_F(SdlDiskDevice, RestsWhileIdleAndWakesWithoutLosingTheNextTone) {
  SoundDeviceOptions options;
  options.close_when_idle_us = 100'000;
  std::unique_ptr<ToneSink> sink = open_sound_device(options);
  ASSERT_NE(sink, nullptr);
  sink->play({1000, 4});
  samples_when_done(1000);
  // Closed while idle: the driver stops writing.
  std::uintmax_t size = 0;
  auto unchanged_since = std::chrono::steady_clock::now();
  const auto give_up = unchanged_since + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() - unchanged_since < std::chrono::milliseconds(400)) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the idle device went on playing";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::uintmax_t now_size = std::filesystem::file_size(path_);
    if (now_size != size) unchanged_since = std::chrono::steady_clock::now();
    size = now_size;
  }
  EXPECT_FALSE(sink->has_queued_sound());
  const std::vector<float> before = read_samples(path_);
  // The next tone opens it again and sounds whole. (The driver starts a new
  // file when it opens.)
  sink->play({2000, 8});
  EXPECT_TRUE(sink->has_queued_sound());
  while (std::filesystem::file_size(path_) == size) {
    ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the device did not wake";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::vector<float> s = samples_when_done(1000);
  sink.reset();
  if (s.size() >= before.size() && std::equal(before.begin(), before.end(), s.begin()))
    s.erase(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(before.size()));
  const Span span = sounding_span(s);
  ASSERT_TRUE(span.found);
  EXPECT_GE(span.last - span.first + 1, 8u * 120 - 2);
  EXPECT_LE(span.last - span.first + 1, 8u * 120);
}

TEST(SdlSoundDevice, NoDeviceMeansNullAndNothingPrinted) {
  ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  testing::internal::CaptureStderr();
  std::unique_ptr<ToneSink> sink = open_sound_device();
  const std::string printed = testing::internal::GetCapturedStderr();
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(sink, nullptr);
  EXPECT_EQ(printed, "");
}

}  // namespace
}  // namespace platform
