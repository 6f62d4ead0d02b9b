// Band-limited square waves: a sum of the odd harmonics that lie below about
// 20 kHz, so nothing above half the sample rate can fold back as an alias.
// The top harmonics fade out between 16 and 20 kHz, so in a sweep a harmonic
// leaves gently instead of dropping out with a click; a tone whose third
// harmonic is out of reach is a plain sine, which is what a band-limited
// square wave of that pitch is.

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <vector>

#include "square_synth.h"

namespace platform {

namespace {

constexpr double kFadeStartHz = 16000.0;
constexpr double kFadeEndHz = 20000.0;
// The fundamental alone still sounds up to just below half the sample rate;
// above that a tone is beyond what 48 000 samples per second can carry.
constexpr double kHighestFundamentalHz = 0.47 * SquareSynth::kSampleRate;
constexpr float kRampStep = 1.0f / SquareSynth::kRampSamples;

// A tone beyond reach plays as a silence, with the same fades around it.
bool audible(int hz) { return hz > 0 && hz < kHighestFundamentalHz; }

double harmonic_weight(double hz) {
  if (hz <= kFadeStartHz) return 1.0;
  if (hz >= kFadeEndHz) return 0.0;
  const double into_fade = (hz - kFadeStartHz) / (kFadeEndHz - kFadeStartHz);
  return 0.5 * (1.0 + std::cos(std::numbers::pi * into_fade));
}

}  // namespace

struct SquareSynth::Impl {
  struct Entry {
    int freq_hz;
    std::int64_t samples_left;
    std::int64_t samples = 0;  // its whole length
    bool lead = false;         // the silence before a run of live entries
  };

  std::deque<Entry> queue;
  std::int64_t queued = 0;
  std::int64_t position = 0;
  // The phase as a point on the unit circle, and the turn per sample.
  double cosine = 1.0, sine = 0.0;
  int step_hz = 0;
  double step_cos = 1.0, step_sin = 0.0;
  float gain = 0.0f;   // level envelope 0..1
  int sounding_hz = 0;  // the tone a fade-out continues

  // Amplitudes of harmonics 1, 3, 5, ... of `coefficients_hz`. Room for the
  // lowest pitch is made up front: the audio callback must not allocate.
  int coefficients_hz = -1;
  std::vector<double> coefficients;

  Impl() { coefficients.reserve(static_cast<std::size_t>(kFadeEndHz / 2.0) + 1); }

  void use_frequency(int hz) {
    if (hz == coefficients_hz) return;
    coefficients_hz = hz;
    coefficients.clear();
    if (hz <= 0 || hz >= kHighestFundamentalHz) return;
    for (int h = 1;; h += 2) {
      const double weight = h == 1 ? 1.0 : harmonic_weight(static_cast<double>(h) * hz);
      if (weight <= 0.0) break;
      coefficients.push_back(kLevel * 4.0 / std::numbers::pi * weight / h);
    }
  }

  // One sample of the current waveform at the phase (cos x, sin x). The odd
  // harmonics come from the recurrence sin((h + 8)x) = 2 cos(8x) sin(hx) -
  // sin((h - 8)x) on four independent chains, so a sample costs a
  // multiply-add per harmonic and no call of sin or cos.
  double wave() const {
    const std::size_t n = coefficients.size();
    if (n == 0) return 0.0;
    const double s1 = sine;
    if (n == 1) return coefficients[0] * s1;
    const double c2 = 2.0 * (2.0 * cosine * cosine - 1.0);  // 2 cos 2x
    // sin x, sin 3x, sin 5x, sin 7x and the four before them, sin -7x .. sin -x.
    double current[4];
    current[0] = s1;
    current[1] = c2 * s1 + s1;
    current[2] = c2 * current[1] - s1;
    current[3] = c2 * current[2] - current[1];
    double previous[4] = {-current[3], -current[2], -current[1], -current[0]};
    const double c4 = 0.5 * c2 * c2 - 1.0;       // cos 4x
    const double c8 = 2.0 * (2.0 * c4 * c4 - 1.0);  // 2 cos 8x
    double sum[4] = {0.0, 0.0, 0.0, 0.0};
    std::size_t j = 0;
    for (; j + 4 <= n; j += 4) {
      for (int r = 0; r < 4; ++r) {
        sum[r] += coefficients[j + r] * current[r];
        const double next = c8 * current[r] - previous[r];
        previous[r] = current[r];
        current[r] = next;
      }
    }
    for (int r = 0; j < n; ++j, ++r) sum[r] += coefficients[j] * current[r];
    return (sum[0] + sum[1]) + (sum[2] + sum[3]);
  }

  // Turns the phase on by one sample of `hz`; the small correction keeps the
  // phasor on the unit circle.
  void advance_phase(int hz) {
    if (hz != step_hz) {
      step_hz = hz;
      step_cos = std::cos(2.0 * std::numbers::pi * hz / kSampleRate);
      step_sin = std::sin(2.0 * std::numbers::pi * hz / kSampleRate);
    }
    const double c = cosine * step_cos - sine * step_sin;
    const double s = cosine * step_sin + sine * step_cos;
    const double correction = 1.5 - 0.5 * (c * c + s * s);
    cosine = c * correction;
    sine = s * correction;
  }

  float next_sample() {
    float target = 0.0f;
    if (!queue.empty()) {
      Entry& entry = queue.front();
      if (audible(entry.freq_hz)) {
        sounding_hz = entry.freq_hz;
        target = std::min(1.0f, gain + kRampStep);
        // Into a silence (or nothing yet queued) the tone fades so that its
        // last sample is the last one with sound.
        const bool rest_follows = queue.size() == 1 || !audible(queue[1].freq_hz);
        if (rest_follows)
          target = std::min(target, static_cast<float>(entry.samples_left) * kRampStep);
      }
      if (--entry.samples_left == 0) queue.pop_front();
      --queued;
    }
    if (target < gain) target = std::max(target, gain - kRampStep);
    gain = target;
    ++position;
    if (gain <= 0.0f) return 0.0f;
    use_frequency(sounding_hz);
    const double sample = gain * wave();
    advance_phase(sounding_hz);
    return static_cast<float>(sample);
  }
};

SquareSynth::SquareSynth() : impl_(std::make_unique<Impl>()) {}
SquareSynth::~SquareSynth() = default;
SquareSynth::SquareSynth(SquareSynth&&) noexcept = default;
SquareSynth& SquareSynth::operator=(SquareSynth&&) noexcept = default;

void SquareSynth::push(const Tone& tone) {
  if (tone.units <= 0) return;
  const std::int64_t samples = static_cast<std::int64_t>(tone.units) * kSamplesPerUnit;
  impl_->queue.push_back({std::max(tone.freq_hz, 0), samples, samples});
  impl_->queued += samples;
}

void SquareSynth::push_live(const Tone& tone, int lead_units) {
  if (impl_->queued == 0 && lead_units > 0) {
    const std::int64_t samples = static_cast<std::int64_t>(lead_units) * kSamplesPerUnit;
    impl_->queue.push_back({0, samples, samples, true});
    impl_->queued += samples;
  }
  push(tone);
}

void SquareSynth::clear() {
  // A tone cut as soon as it was queued has not sounded yet (the lead is
  // still playing) or has only just begun: it still gets a short ramped
  // burst, so that a tone cut at once is heard as a click.
  std::deque<Impl::Entry>& queue = impl_->queue;
  std::size_t cut = 0;
  while (cut < queue.size() && queue[cut].lead) ++cut;
  std::int64_t burst = 0;
  int burst_hz = 0;
  if (cut < queue.size() && audible(queue[cut].freq_hz)) {
    const Impl::Entry& tone = queue[cut];
    const std::int64_t played = tone.samples - tone.samples_left;
    burst = std::min(tone.samples, kClickSamples) - played;
    burst_hz = tone.freq_hz;
  }
  queue.clear();
  impl_->queued = 0;
  if (burst > 0) {
    queue.push_back({burst_hz, burst, burst});
    impl_->queued = burst;
  }
}

void SquareSynth::skip(std::int64_t samples) {
  std::deque<Impl::Entry>& queue = impl_->queue;
  while (samples > 0 && !queue.empty()) {
    Impl::Entry& entry = queue.front();
    const std::int64_t dropped = std::min(samples, entry.samples_left);
    entry.samples_left -= dropped;
    impl_->queued -= dropped;
    samples -= dropped;
    if (entry.samples_left == 0) queue.pop_front();
  }
  impl_->gain = 0.0f;
}

bool SquareSynth::idle() const { return impl_->queue.empty() && impl_->gain <= 0.0f; }

std::int64_t SquareSynth::queued_samples() const { return impl_->queued; }

std::int64_t SquareSynth::position() const { return impl_->position; }

void SquareSynth::render(float* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = impl_->next_sample();
}

}  // namespace platform
