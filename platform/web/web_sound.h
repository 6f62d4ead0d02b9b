// The web face's sound: the square-wave synth renders into the page's audio
// output (an AudioWorklet) at 48 000 samples per second.
//
// Browsers start audio only after a gesture of the user. Until the page's
// output plays, the sink is silent with every timing unchanged (a playout
// model answers has_queued_sound); from then on the synth sounds the tones
// queued after that. When the output stops playing again (the browser
// suspends it, another app takes it, it stalls), the sink goes silent the
// same way until it plays again: the tones never wait for the output. The module yields to the browser between its waits, so
// the synth renders ahead of the output: a little more than the longest
// wait between two wake-ups, topped up whenever the module wakes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "sound_device.h"
#include "square_synth.h"

namespace platform {

class WebSound : public ToneSink {
 public:
  // Samples rendered ahead of the output, and the backlog below which the
  // module wakes to top it up (about 43 ms and 21 ms).
  static constexpr int kAheadSamples = 2048;
  static constexpr int kLowSamples = 1024;
  // A run's end (the level coming to rest) is rendered once the output is
  // about to run dry, so that a tone queued just in time still joins.
  static constexpr int kTailSamples = 480;

  explicit WebSound(std::function<std::int64_t()> clock_us);

  void play(const Tone& tone) override;
  void stop() override;
  void beep() override;
  bool has_queued_sound() override;

  // Renders what the output needs next; called whenever the module wakes
  // and before it yields.
  void pump();
  // When the module must wake next to keep the output fed (kForever while
  // nothing is to render).
  std::int64_t next_pump_us();

 private:
  bool running();

  std::function<std::int64_t()> clock_us_;
  bool running_ = false;
  SquareSynth synth_;
  PlayoutModel playout_{kSoundLeadUnits};
  std::vector<float> buffer_;
};

}  // namespace platform
