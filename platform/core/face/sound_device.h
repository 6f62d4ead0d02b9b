// The sound side of a device, inside the platform: the sink that the tone
// queue's entries go to, the model of a device that plays them back to back,
// and the beep. Each face's sound device implements the sink (sdl_sound.h,
// web_sound.h).
#pragma once

#include <cstdint>

#include "tones.h"

namespace platform {

// The sound device renders 48 000 samples per second: one unit of the tone
// queue is exactly 120 samples.
inline constexpr int kSoundSampleRate = 48000;
inline constexpr int kSoundSamplesPerUnit = kSoundSampleRate / kUnitsPerSecond;

// Where the queue's sound goes: the sound device of the real console, a
// recorder in tests. Entries arrive in queue order and play back to back.
class ToneSink {
 public:
  virtual ~ToneSink() = default;
  virtual void play(const Tone& tone) = 0;
  // Silences at once and forgets everything queued.
  virtual void stop() = 0;
  // The console's alert beep (queued behind what is playing).
  virtual void beep() = 0;
  // True while the device still has sound queued that it has not played
  // yet: an entry queued now then follows the last one without a gap.
  virtual bool has_queued_sound() = 0;
};

// Where a device that plays entries back to back stands: it starts a run of
// sound after `lead_units` of silence (so that the entries that follow in
// real time arrive before they are needed) and is busy until the last entry
// has played. A sink without a real device answers has_queued_sound from it,
// so the tone queue keeps the same timings with or without sound.
class PlayoutModel {
 public:
  explicit PlayoutModel(int lead_units) : lead_us_(lead_units * (1'000'000 / kUnitsPerSecond)) {}
  void play(std::int64_t now_us, int units) {
    if (units <= 0) return;
    if (end_us_ <= now_us) end_us_ = now_us + lead_us_;
    end_us_ += units * (1'000'000 / kUnitsPerSecond);
  }
  void stop() { end_us_ = 0; }
  bool busy(std::int64_t now_us) const { return end_us_ > now_us; }
  // When the last entry will have played (0 before the first).
  std::int64_t end_us() const { return end_us_; }

 private:
  std::int64_t lead_us_;
  std::int64_t end_us_ = 0;
};

// beep sounds 800 Hz for a quarter of a second.
inline constexpr int kBeepFrequency = 800;
inline constexpr int kBeepUnits = 100;

// The lead before a run of sound, in whole units: two callbacks of a device
// that renders 512 frames at a time (about 21 ms), so that the entries that
// follow in real time arrive before they are needed.
inline constexpr int kSoundLeadFrames = 2 * 512;
inline constexpr int kSoundLeadUnits =
    (kSoundLeadFrames + kSoundSamplesPerUnit - 1) / kSoundSamplesPerUnit;

}  // namespace platform
