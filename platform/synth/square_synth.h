// Band-limited square-wave synthesis for the sound device, inside the
// platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "sound_device.h"
#include "tones.h"

namespace platform {

// Band-limited square-wave synthesis at 48 000 samples per second (one unit is
// exactly 120 samples), the same code the sound device's callback runs.
//
// Entries play back to back on the synth's own sample clock. The phase runs on
// across entries, a tone that meets silence ramps its level over a few samples
// instead of cutting, and only harmonics below about 20 kHz are summed, so
// high tones come out as clean sines instead of aliases. Not thread-safe: the
// sound device guards it with its own lock.
class SquareSynth {
 public:
  static constexpr int kSampleRate = kSoundSampleRate;
  static constexpr int kSamplesPerUnit = kSoundSamplesPerUnit;
  // Length of the level ramp where a tone starts or stops (about 0.7 ms).
  static constexpr int kRampSamples = 32;
  // What is left of a tone cut as soon as it started: one unit, ramped in
  // and out.
  static constexpr std::int64_t kClickSamples = kSamplesPerUnit;
  // Peak level of a plain square wave (of full scale).
  static constexpr float kLevel = 0.3f;

  SquareSynth();
  ~SquareSynth();
  SquareSynth(SquareSynth&&) noexcept;
  SquareSynth& operator=(SquareSynth&&) noexcept;

  // Appends an entry behind everything queued.
  void push(const Tone& tone);
  // Appends an entry that arrives in real time. When nothing is queued it
  // first waits out `lead_units` of silence, so that the entries that follow
  // it in real time reach the synth before its output needs them.
  void push_live(const Tone& tone, int lead_units);
  // Forgets everything queued; a sounding tone fades out within kRampSamples.
  // A tone that has not sounded yet behind the lead, or has sounded for less
  // than kClickSamples, still plays to kClickSamples in all: a click.
  void clear();
  // Drops the next `samples` of what is queued unplayed, as if they had
  // played (the level starts again from silence).
  void skip(std::int64_t samples);
  // True when nothing is queued and the output has come to rest.
  bool idle() const;
  // Samples still queued from the current position on.
  std::int64_t queued_samples() const;
  // Samples rendered since the synth was made.
  std::int64_t position() const;
  // Fills `out` with the next samples (silence when the queue is empty).
  void render(float* out, std::size_t count);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
