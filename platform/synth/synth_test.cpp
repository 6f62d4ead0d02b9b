// The square-wave synth, measured from the samples it renders: pitch,
// length, band limit, level ramps and gapless short tones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "square_synth.h"

namespace platform {
namespace {

constexpr int kRate = SquareSynth::kSampleRate;

std::vector<float> render(SquareSynth& synth, std::size_t count) {
  std::vector<float> out(count);
  synth.render(out.data(), out.size());
  return out;
}

std::vector<float> render_tones(const std::vector<Tone>& tones, std::size_t count) {
  SquareSynth synth;
  for (const Tone& tone : tones) synth.push(tone);
  return render(synth, count);
}

// Pitch from the sign changes in [begin, end).
double zero_crossing_hz(const std::vector<float>& s, std::size_t begin, std::size_t end) {
  int crossings = 0;
  std::size_t first = 0, last = 0;
  for (std::size_t i = begin + 1; i < end; ++i) {
    if ((s[i - 1] < 0) != (s[i] < 0)) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  return (crossings - 1) / 2.0 * kRate / static_cast<double>(last - first);
}

double peak(const std::vector<float>& s, std::size_t begin, std::size_t end) {
  double p = 0.0;
  for (std::size_t i = begin; i < end; ++i) p = std::max(p, std::fabs(static_cast<double>(s[i])));
  return p;
}

// Share of the energy of s[begin, begin + n) (Hann window) that lies below
// `below_hz`, from a plain DFT.
double energy_share_below(const std::vector<float>& s, std::size_t begin, std::size_t n,
                          double below_hz) {
  std::vector<double> x(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (n - 1));
    x[i] = w * s[begin + i];
  }
  double low = 0.0, total = 0.0;
  for (std::size_t k = 1; k < n / 2; ++k) {
    const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi * k / n);
    std::complex<double> rot = 1.0, sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      sum += x[i] * rot;
      rot *= step;
    }
    const double e = std::norm(sum);
    total += e;
    if (static_cast<double>(k) * kRate / n < below_hz) low += e;
  }
  return low / total;
}

TEST(SquareSynth, NoteCWithStartValuesIs21000SamplesAt1047HzThen3000Silent) {
  MusicSettings settings;
  const std::vector<float> s = render_tones(translate_music("C", settings), 26000);
  std::size_t first = s.size(), last = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != 0.0f) {
      first = std::min(first, i);
      last = i;
    }
  }
  EXPECT_LT(first, 4u);
  EXPECT_GE(last, 20990u);
  EXPECT_LT(last, 21000u);
  EXPECT_NEAR(zero_crossing_hz(s, 500, 20500), 1047.0, 1.5);
  EXPECT_GT(peak(s, 500, 20500), 0.25);
  EXPECT_LT(peak(s, 500, 20500), 0.4);  // moderate level, never near full scale
}

TEST(SquareSynth, HighTonesCarryNoAliases) {
  // A naive square of 15 kHz folds about a tenth of its energy below 12 kHz.
  struct Case {
    int hz;
    double below_hz;
  };
  for (const Case c : {Case{15000, 12000}, Case{6000, 5000}, Case{9700, 8500},
                       Case{13100, 11000}, Case{20000, 17000}}) {
    const std::vector<float> s = render_tones({{c.hz, 20}}, 2400);
    EXPECT_NEAR(zero_crossing_hz(s, 200, 2200), c.hz, c.hz * 0.01) << c.hz;
    EXPECT_LT(energy_share_below(s, 200, 2048, c.below_hz), 0.01) << c.hz;
  }
}

TEST(SquareSynth, LowToneKeepsItsHarmonics) {
  // 200 Hz: the third harmonic is a third of the fundamental, as in a square.
  const std::vector<float> s = render_tones({{200, 40}}, 4800);
  auto magnitude = [&](double hz) {
    std::complex<double> sum = 0.0;
    for (std::size_t i = 0; i < 4800; ++i)
      sum += static_cast<double>(s[i]) * std::polar(1.0, -2.0 * std::numbers::pi * hz * i / kRate);
    return std::abs(sum);
  };
  EXPECT_NEAR(magnitude(600) / magnitude(200), 1.0 / 3.0, 0.02);
  EXPECT_NEAR(magnitude(1000) / magnitude(200), 1.0 / 5.0, 0.02);
  EXPECT_LT(magnitude(400) / magnitude(200), 0.01);
}

TEST(SquareSynth, OneUnitToneSounds) {
  const std::vector<float> s = render_tones({{4000, 1}}, 480);
  EXPECT_GT(peak(s, 30, 90), 0.25);
  EXPECT_EQ(peak(s, 120, 480), 0.0);
}

TEST(SquareSynth, OneUnitTonesJoinWithoutGaps) {
  std::vector<Tone> sweep;
  for (int i = 0; i < 40; ++i) sweep.push_back({6000 + 100 * (i % 2), 1});
  const std::vector<float> s = render_tones(sweep, 40 * 120);
  // A 6 kHz tone peaks every 8 samples; no stretch past the start ramp dips.
  for (std::size_t i = 32; i + 16 <= 40 * 120 - 32; i += 8)
    ASSERT_GT(peak(s, i, i + 16), 0.3) << "gap at sample " << i;
}

TEST(SquareSynth, EdgesToSilenceRampInsteadOfCutting) {
  const std::vector<float> s = render_tones({{1000, 4}, {0, 4}, {1000, 4}}, 1440);
  const double full = peak(s, 100, 380);
  // The last samples of a tone and the first of the next are faded.
  EXPECT_LT(peak(s, 476, 480), full * 4.0 / SquareSynth::kRampSamples + 1e-6);
  EXPECT_EQ(peak(s, 480, 960), 0.0);
  EXPECT_LT(peak(s, 960, 964), full * 4.0 / SquareSynth::kRampSamples + 1e-6);
  EXPECT_GT(peak(s, 1000, 1400), full * 0.9);
}

TEST(SquareSynth, ToneToToneKeepsPhaseAndLevel) {
  const std::vector<float> s = render_tones({{1000, 4}, {1500, 4}}, 960);
  double biggest_step = 0.0;
  for (std::size_t i = 100; i < 380; ++i)
    biggest_step = std::max(biggest_step, std::fabs(static_cast<double>(s[i] - s[i - 1])));
  for (std::size_t i = 470; i < 490; ++i)
    EXPECT_LE(std::fabs(static_cast<double>(s[i] - s[i - 1])), biggest_step * 1.1) << i;
  EXPECT_GT(peak(s, 470, 490), 0.25);
}

TEST(SquareSynth, ClearSilencesWithinTheRamp) {
  SquareSynth synth;
  synth.push({1000, 400});
  render(synth, 1000);
  EXPECT_FALSE(synth.idle());
  synth.clear();
  EXPECT_EQ(synth.queued_samples(), 0);
  const std::vector<float> after = render(synth, 200);
  EXPECT_EQ(peak(after, SquareSynth::kRampSamples, 200), 0.0);
  EXPECT_TRUE(synth.idle());
}

// What is left of the sound when the queue is cleared right after a live
// tone was queued, in samples with sound.
struct CutCase {
  const char* name;
  std::vector<Tone> before;  // queued live ahead of the cut tone
  std::size_t rendered_first;  // samples rendered before the cut
  std::size_t min_sounding, max_sounding;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class SquareSynthCut : public testing::TestWithParam<CutCase> {};

TEST_P(SquareSynthCut, ATrueToneCutAtOnceIsAClick) {
  const CutCase& c = GetParam();
  SquareSynth synth;
  for (const Tone& tone : c.before) synth.push_live(tone, 9);
  synth.push_live({400, 2}, 9);
  render(synth, c.rendered_first);
  synth.clear();
  const std::vector<float> s = render(synth, 2000);
  std::size_t sounding = 0, first = s.size();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == 0.0f) continue;
    ++sounding;
    first = std::min(first, i);
  }
  EXPECT_GE(sounding, c.min_sounding);
  EXPECT_LE(sounding, c.max_sounding);
  // A burst that had not begun yet ramps in: it starts soft.
  if (sounding > 0 && c.rendered_first < 9 * 120) {
    EXPECT_LT(std::fabs(s[first]), 0.05f);
  }
  EXPECT_TRUE(synth.idle());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SquareSynthCut,
    testing::Values(CutCase{"BehindTheLead", {}, 0, 100, 120},
                    CutCase{"HalfwayThroughTheLead", {}, 500, 100, 120},
                    CutCase{"JustBegun", {}, 9 * 120 + 40, 60, 80},
                    // A tone behind a rest of the music has not been cut
                    // short: it was never due yet.
                    CutCase{"BehindARest", {{0, 20}}, 0, 0, 0}),
    [](const testing::TestParamInfo<CutCase>& param_info) { return param_info.param.name; });

TEST(SquareSynth, LiveToneStartingARunWaitsOutTheLead) {
  SquareSynth synth;
  synth.push_live({1000, 1}, 9);
  synth.push_live({2000, 1}, 9);  // joins the first directly
  EXPECT_EQ(synth.queued_samples(), 11 * SquareSynth::kSamplesPerUnit);
  const std::vector<float> s = render(synth, 11 * 120);
  EXPECT_EQ(peak(s, 0, 9 * 120), 0.0);
  EXPECT_GT(peak(s, 9 * 120, 11 * 120), 0.25);
}

TEST(SquareSynth, SkipDropsWhatShouldHavePlayedAlready) {
  SquareSynth synth;
  synth.push_live({1000, 10}, 9);
  synth.push_live({2000, 10}, 9);
  // The lead and two units of the first tone are past.
  synth.skip(11 * 120);
  EXPECT_EQ(synth.queued_samples(), 18 * 120);
  const std::vector<float> s = render(synth, 20 * 120);
  EXPECT_GT(peak(s, 0, 120), 0.1);  // sounds at once, no lead any more
  EXPECT_NEAR(zero_crossing_hz(s, 200, 8 * 120), 1000.0, 20.0);
  EXPECT_NEAR(zero_crossing_hz(s, 8 * 120 + 200, 18 * 120 - 200), 2000.0, 20.0);
  EXPECT_EQ(peak(s, 18 * 120, 20 * 120), 0.0);
  // More than is queued: nothing is left.
  synth.push({500, 4});
  synth.skip(100000);
  EXPECT_EQ(synth.queued_samples(), 0);
  EXPECT_TRUE(synth.idle());
}

TEST(SquareSynth, SilentEntriesAndUnplayablePitches) {
  const std::vector<float> s = render_tones({{0, 2}, {32767, 2}}, 600);
  EXPECT_EQ(peak(s, 0, 600), 0.0);
  // A tone out of reach is a silence, and the tones around it fade as they
  // do into and out of one.
  const std::vector<float> t = render_tones({{1000, 4}, {30000, 4}, {1000, 4}}, 1440);
  const double full = peak(t, 100, 380);
  EXPECT_LT(peak(t, 476, 480), full * 4.0 / SquareSynth::kRampSamples + 1e-6);
  EXPECT_EQ(peak(t, 480, 960), 0.0);
  EXPECT_LT(peak(t, 960, 964), full * 4.0 / SquareSynth::kRampSamples + 1e-6);
}

TEST(SquareSynth, KeepsCountOfQueueAndPosition) {
  SquareSynth synth;
  synth.push({440, 3});
  synth.push({0, 2});
  EXPECT_EQ(synth.queued_samples(), 5 * SquareSynth::kSamplesPerUnit);
  render(synth, 100);
  EXPECT_EQ(synth.queued_samples(), 500);
  EXPECT_EQ(synth.position(), 100);
  render(synth, 600);
  EXPECT_EQ(synth.queued_samples(), 0);
  EXPECT_TRUE(synth.idle());
}

}  // namespace
}  // namespace platform
