#include "frame_pacer.h"

#include <algorithm>

#include "device.h"
#include "display.h"

namespace platform {

SleepLimit sleep_until(std::int64_t wake_at_us, std::int64_t now_us) {
  if (wake_at_us == kForever) return std::nullopt;
  return std::max<std::int64_t>(0, wake_at_us - now_us);
}

void FramePacer::idle_until(PacedFace& face, std::int64_t deadline_us, bool wake_on_key,
                            const Screen& screen) {
  const bool blinking = has_blinking_cells(screen);
  for (bool woken = false;; woken = true) {
    std::int64_t now = face.now_us();
    const std::int64_t next_frame_us = last_frame_us_ + kFrameIntervalUs;
    // Woken at its deadline, the wait shows nothing more: the program's next
    // step follows at once and goes out whole with it.
    const bool show_now = !(woken && now >= deadline_us) &&
                          (wake_on_key || now >= next_frame_us ||
                           deadline_us - now >= kFrameIntervalUs);
    if (show_now) {
      shown_us_ = now;
      face.show(screen);
    }
    std::int64_t wake_at = std::min(deadline_us, face.attend());
    // The showing and the face's work took time: the frame or the deadline
    // may have fallen due meanwhile.
    now = face.now_us();
    if (now >= deadline_us || (wake_on_key && face.key_ready())) return;
    if (!show_now) wake_at = std::min(wake_at, next_frame_us);
    if (blinking && face.blinks()) {
      // The phase changes at the first boundary after the picture shown;
      // it goes out a frame after the last one at the earliest, and not by
      // itself when the program's next step comes within a frame of it.
      const std::int64_t phase_due = next_blink_phase_us(shown_us_);
      const std::int64_t blink_at = std::max(phase_due, last_frame_us_ + kFrameIntervalUs);
      if (deadline_us - blink_at > kFrameIntervalUs) wake_at = std::min(wake_at, blink_at);
    }
    face.sleep(sleep_until(wake_at, now), wake_on_key);
  }
}

}  // namespace platform
