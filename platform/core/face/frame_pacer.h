// The waits of a face (Device::idle_until), the same on every face: when the
// screen goes out, and what a wait wakes for (its deadline, the next frame,
// the blink phase, the face's own business such as feeding the sound).
//
// A wait for a key, or a long one, shows the screen at once. Short waits in
// a row (a sweep of short tones) show it once a frame is due, so they cost
// at most a frame each kFrameIntervalUs; the wait wakes for that frame. A
// blink phase that falls due within a frame of the program's next drawing
// step goes out with that step, never as an update of its own beside it.
#pragma once

#include <cstdint>
#include <optional>

#include "screen.h"

namespace platform {

// How long a face may sleep: a time of 0 or more microseconds, or, when
// empty, no time limit (until input arrives). No arithmetic on times gives
// the empty value; a wake-up time already past gives 0.
using SleepLimit = std::optional<std::int64_t>;

// The sleep from `now_us` until `wake_at_us` (kForever: no time limit).
SleepLimit sleep_until(std::int64_t wake_at_us, std::int64_t now_us);

// What the pacer needs of a face.
class PacedFace {
 public:
  virtual ~PacedFace() = default;
  virtual std::int64_t now_us() = 0;
  // Shows `screen` with the blink phase of now; calls frame_sent on the
  // pacer when anything went out.
  virtual void show(const Screen& screen) = 0;
  // The face's own work while it waits (taking keys, feeding the sound);
  // returns when it must wake next for it (kForever: not at all).
  virtual std::int64_t attend() = 0;
  // A key waits that ends a wait for a key.
  virtual bool key_ready() const = 0;
  // Whether blinking cells blink on the face now.
  virtual bool blinks() { return true; }
  // Yields until `limit` has passed or input arrives (a key, or, when
  // `wake_on_key` is false, whatever else the face wakes for).
  virtual void sleep(SleepLimit limit, bool wake_on_key) = 0;
};

class FramePacer {
 public:
  // The wait of Device::idle_until on `face`.
  void idle_until(PacedFace& face, std::int64_t deadline_us, bool wake_on_key,
                  const Screen& screen);

  // A frame went out at `at_us` (whatever sent it).
  void frame_sent(std::int64_t at_us) { last_frame_us_ = at_us; }
  std::int64_t last_frame_us() const { return last_frame_us_; }

 private:
  std::int64_t last_frame_us_ = 0;
  // When the screen was last shown: the blink phase it shows is that time's.
  std::int64_t shown_us_ = 0;
};

}  // namespace platform
