// The tone queue: play_tone, play_music and beep on the console's clock.
//
// The console keeps the end time of every queued entry; an entry starts when
// the one before it ends, or at once when the queue has run dry. Every entry
// also goes to the device's sound sink as it is queued, and the sink plays the
// entries back to back on its own sample clock. Timings therefore never depend
// on whether there is a sound device.

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "console.h"
#include "device.h"

namespace platform {

namespace {

constexpr std::int64_t kUsPerUnit = 1'000'000 / kUnitsPerSecond;

// A foreground tone is queued when the one before it has ended, and a real
// clock wakes a little late for that. An entry queued that shortly after the
// last one ended starts where it ended, as the sound device plays it.
constexpr std::int64_t kJoinSlackUs = 1'000;
// Later than that it still joins while the device has sound queued (its
// lead is not used up yet), so late wake-ups never add up to a dry gap in a
// sweep of short tones. The device's lead bounds how far back it joins.
constexpr std::int64_t kJoinLimitUs = kSoundLeadUnits * kUsPerUnit;

}  // namespace

void Console::play_tone(double freq_hz, double ticks) {
  if (!(ticks >= 0.0 && ticks <= 65535.0))
    throw std::invalid_argument("play_tone: duration " + std::to_string(ticks) +
                                " ticks is outside 0..65535");
  // The range is checked on the value itself: rounding a huge or infinite
  // value to an integer has no defined result.
  const long freq = freq_hz >= 0.0 && freq_hz < 32767.5 ? std::lround(freq_hz) : -1;
  if (freq < 0 || (freq >= 1 && freq <= 36))
    throw std::invalid_argument("play_tone: frequency " + std::to_string(freq_hz) +
                                " Hz is outside 37..32767 (or 0 for silence)");
  if (ticks == 0.0) {
    stop_sound();
    return;
  }
  if (!music_.background && !tone_ends_us_.empty()) wait_for_tones_until(tone_ends_us_.back());
  queue_tone({static_cast<int>(freq), ticks_to_units(ticks)});
}

void Console::play_music(std::string_view music) {
  // Translating first means a faulty string queues nothing at all.
  const std::vector<Tone> tones = translate_music(music, music_);
  for (const Tone& tone : tones) queue_tone(tone);
  if (!music_.background && !tones.empty() && !tone_ends_us_.empty())
    wait_for_tones_until(tone_ends_us_.back());
}

void Console::beep() {
  if (!tone_ends_us_.empty()) wait_for_tones_until(tone_ends_us_.back());
  tone_ends_us_.clear();
  last_tone_end_us_.reset();
  device_.sound().beep();
  wait_for_tones_until(device_.now_us() + kBeepUnits * kUsPerUnit);
}

void Console::stop_sound() {
  tone_ends_us_.clear();
  last_tone_end_us_.reset();
  device_.sound().stop();
}

void Console::drop_played_tones() {
  const std::int64_t now = device_.now_us();
  while (!tone_ends_us_.empty() && tone_ends_us_.front() <= now) tone_ends_us_.pop_front();
}

void Console::wait_for_tones_until(std::int64_t deadline_us) {
  while (device_.now_us() < deadline_us) idle_until(deadline_us, false);
  drop_played_tones();
}

void Console::queue_tone(const Tone& tone) {
  // An entry of no length would take a place in the queue without sounding.
  if (tone.units <= 0) return;
  drop_played_tones();
  if (tone_ends_us_.size() >= kToneQueueCapacity) wait_for_tones_until(tone_ends_us_.front());
  const std::int64_t now = device_.now_us();
  // Behind the last entry while it plays (or while the device still plays
  // what came before), else now.
  const bool joins = last_tone_end_us_ &&
                     (*last_tone_end_us_ >= now - kJoinSlackUs ||
                      (*last_tone_end_us_ >= now - kJoinLimitUs && device_.sound().has_queued_sound()));
  const std::int64_t start = joins ? *last_tone_end_us_ : now;
  last_tone_end_us_ = start + tone.units * kUsPerUnit;
  tone_ends_us_.push_back(*last_tone_end_us_);
  device_.sound().play(tone);
}

}  // namespace platform
