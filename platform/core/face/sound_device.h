// The sound side of a device, inside the platform: the sink that the tone
// queue's entries go to, the model of a device that plays them back to back,
// the beep, and the real sound device (SDL2, loaded at run time).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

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

// Frames the sound device's callback renders at a time (about 10.7 ms), and
// the lead before a run of sound: two callbacks, in whole units.
inline constexpr int kSoundBufferFrames = 512;
inline constexpr int kSoundLeadUnits =
    (2 * kSoundBufferFrames + kSoundSamplesPerUnit - 1) / kSoundSamplesPerUnit;

// How the sound device starts and rests.
struct SoundDeviceOptions {
  // A device not ready this long after the start is given up: the run is
  // silent (a sound server that never answers must not hold up the program).
  std::int64_t ready_within_us = 1'000'000;
  // The device closes after this long without sound and opens again for the
  // next tone, so an idle program costs nothing in the sound server.
  std::int64_t close_when_idle_us = 1'000'000;
};

// The machine's sound device (SDL2, loaded when the device starts). Tones
// queue into its synth from the first; start() loads the sound library and
// opens the device on a thread of its own and returns at once, and the
// device plays what is queued when it opens. If no device is ready in time
// after start() (or there is none, or no sound library), the sink stays
// silent with every timing unchanged, and `bell` sounds each beep instead;
// before start() a beep is the bell too.
class SoundDevice : public ToneSink {
 public:
  // Starts the device (only the first call does anything).
  virtual void start() = 0;
  // Lets go of the device without waiting for it, just before this process
  // is replaced by another program (which ends the device's thread and
  // closes what it holds). Sound already stopped; nothing sounds after it.
  virtual void release() = 0;
};

std::unique_ptr<SoundDevice> make_sound_device(std::function<void()> bell,
                                               SoundDeviceOptions options = {});

// make_sound_device, started at once.
std::unique_ptr<ToneSink> start_sound_device(std::function<void()> bell,
                                             SoundDeviceOptions options = {});

// Starts the device and waits until it is ready; nullptr when there is none
// (or it is not ready in time).
std::unique_ptr<ToneSink> open_sound_device(SoundDeviceOptions options = {});

}  // namespace platform
