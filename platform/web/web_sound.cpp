#include "web_sound.h"

#include <algorithm>

#include "device.h"
#include "page_bridge.h"

namespace platform {

WebSound::WebSound(std::function<std::int64_t()> clock_us)
    : clock_us_(std::move(clock_us)), buffer_(kAheadSamples) {}

bool WebSound::running() {
  const bool plays = page::audio_running();
  if (plays != running_) {
    // The output has started or resumed: what the silent model still plays
    // out stays silent, the tones from now on sound. Or it has stopped
    // playing (suspended, interrupted, stalled): what waited for it is
    // dropped, and the tones go on silent, on the console's clock.
    running_ = plays;
    playout_.stop();
    synth_.clear();
    page::audio_flush();
  }
  return running_;
}

void WebSound::play(const Tone& tone) {
  if (!running()) {
    playout_.play(clock_us_(), tone.units);
    return;
  }
  // While the output still plays what was rendered, the entry follows it
  // without a gap; after a pause it waits out the lead first.
  if (page::audio_backlog() > 0 || synth_.queued_samples() > 0) {
    synth_.push(tone);
  } else {
    synth_.push_live(tone, kSoundLeadUnits);
  }
}

void WebSound::stop() {
  playout_.stop();
  if (!running()) return;
  page::audio_flush();
  synth_.clear();
  pump();
}

void WebSound::beep() { play({kBeepFrequency, kBeepUnits}); }

bool WebSound::has_queued_sound() {
  if (!running()) return playout_.busy(clock_us_());
  return synth_.queued_samples() > 0 || page::audio_backlog() > 0;
}

void WebSound::pump() {
  if (!running()) return;
  int backlog = page::audio_backlog();
  while (backlog < kAheadSamples) {
    const std::int64_t queued = synth_.queued_samples();
    std::int64_t count = 0;
    if (queued > 0) {
      count = std::min<std::int64_t>(queued, kAheadSamples - backlog);
    } else if (!synth_.idle() && backlog < kTailSamples) {
      count = SquareSynth::kRampSamples;
    } else {
      break;
    }
    synth_.render(buffer_.data(), static_cast<std::size_t>(count));
    page::audio_send(buffer_.data(), static_cast<int>(count));
    backlog += static_cast<int>(count);
  }
}

std::int64_t WebSound::next_pump_us() {
  if (!running_ || synth_.idle()) return kForever;
  const int backlog = page::audio_backlog();
  const int low = synth_.queued_samples() > 0 ? kLowSamples : kTailSamples;
  const std::int64_t wait_us =
      std::max(0, backlog - low) * std::int64_t{1'000'000} / kSoundSampleRate;
  return clock_us_() + wait_us;
}

}  // namespace platform
