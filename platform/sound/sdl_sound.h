// The machine's sound device (SDL2, loaded when the device starts), for the
// terminal face and the tests of the device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "sound_device.h"

namespace platform {

// Frames the device's callback renders at a time (about 10.7 ms): the lead
// before a run of sound covers two of them.
inline constexpr int kSoundBufferFrames = kSoundLeadFrames / 2;

// How the sound device starts and rests.
struct SoundDeviceOptions {
  // A device not ready this long after the start is given up: the run is
  // silent (a sound server that never answers must not hold up the program).
  std::int64_t ready_within_us = 1'000'000;
  // The device closes after this long without sound and opens again for the
  // next tone, so an idle program costs nothing in the sound server.
  std::int64_t close_when_idle_us = 1'000'000;
};

// Tones queue into the device's synth from the first; start() loads the
// sound library and opens the device on a thread of its own and returns at
// once, and the device plays what is queued when it opens. If no device is
// ready in time after start() (or there is none, or no sound library), the
// sink stays silent with every timing unchanged, and `bell` sounds each beep
// instead; before start() a beep is the bell too.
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

// Starts the device and waits until it is ready; nullptr when there is none
// (or it is not ready in time).
std::unique_ptr<ToneSink> open_sound_device(SoundDeviceOptions options = {});

}  // namespace platform
