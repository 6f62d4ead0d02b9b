// Cost of the square-wave synth per second of sound, and how long a tone
// takes from play_tone to its first sample handed to the sound device.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "sdl_sound.h"
#include "square_synth.h"

namespace {

using platform::SquareSynth;

constexpr int kSecond = SquareSynth::kSampleRate;

// One second of a steady tone, rendered in callback-sized buffers. The cost
// grows with the number of harmonics below 20 kHz, so low tones are dearest.
void BM_RenderOneSecond(benchmark::State& state) {
  const int hz = static_cast<int>(state.range(0));
  std::vector<float> buffer(platform::kSoundBufferFrames);
  for (auto _ : state) {
    SquareSynth synth;
    synth.push({hz, platform::kUnitsPerSecond});
    for (int done = 0; done < kSecond; done += platform::kSoundBufferFrames) {
      synth.render(buffer.data(), buffer.size());
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  // Share of real time the audio thread spends rendering.
  state.counters["real_time_share"] = benchmark::Counter(
      1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderOneSecond)->Arg(37)->Arg(440)->Arg(1047)->Arg(6000)->Arg(15000)
    ->Unit(benchmark::kMillisecond);

// A sweep of one-unit tones as the wind sound plays it.
void BM_RenderSweepOfShortTones(benchmark::State& state) {
  std::vector<float> buffer(platform::kSoundBufferFrames);
  for (auto _ : state) {
    SquareSynth synth;
    for (int i = 0; i < platform::kUnitsPerSecond; ++i) synth.push({6000 + 35 * i, 1});
    for (int done = 0; done < kSecond; done += platform::kSoundBufferFrames) {
      synth.render(buffer.data(), buffer.size());
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  state.counters["real_time_share"] = benchmark::Counter(
      1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderSweepOfShortTones)->Unit(benchmark::kMillisecond);

// From a tone pushed into an idle sound device to its first sample with
// sound, counted in samples rendered by the callbacks after the push. A push
// also waits for the next callback to come round: up to one buffer more.
void BM_LatencyFromPlayToFirstSample(benchmark::State& state) {
  std::vector<float> buffer(platform::kSoundBufferFrames);
  std::int64_t samples = 0;
  for (auto _ : state) {
    SquareSynth synth;
    synth.render(buffer.data(), buffer.size());
    const std::int64_t pushed_at = synth.position();
    synth.push_live({1000, 22}, platform::kSoundLeadUnits);
    std::int64_t first = -1;
    while (first < 0) {
      const std::int64_t base = synth.position();
      synth.render(buffer.data(), buffer.size());
      for (std::size_t i = 0; i < buffer.size() && first < 0; ++i)
        if (buffer[i] != 0.0f) first = base + static_cast<std::int64_t>(i);
    }
    samples = first - pushed_at;
    benchmark::DoNotOptimize(samples);
  }
  const double ms_per_sample = 1000.0 / kSecond;
  state.counters["buffer_frames"] = platform::kSoundBufferFrames;
  state.counters["buffer_ms"] = platform::kSoundBufferFrames * ms_per_sample;
  state.counters["first_sample_after"] = static_cast<double>(samples);
  state.counters["latency_ms"] = static_cast<double>(samples) * ms_per_sample;
  state.counters["worst_latency_ms"] =
      static_cast<double>(samples + platform::kSoundBufferFrames) * ms_per_sample;
}
BENCHMARK(BM_LatencyFromPlayToFirstSample);

}  // namespace
