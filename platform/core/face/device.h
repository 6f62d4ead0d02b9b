// What a Console needs from the machine: the interface each face of the
// console implements. Inside the platform; the programs see the Console alone.
//
// A TerminalDevice (terminal.h) is the real terminal: system clock, sound
// device, exec of the next program. A WebDevice (web.h) is a browser tab: the
// page's canvas, keys and audio, the programs chained in one process
// (in_process_chain.h). A VirtualDevice (virtual_device.h) is the face for
// tests: virtual clock, scripted keys and random draws, recorded tones. The
// Console (console.h) holds all behaviour the programs see, so the programs
// cannot tell the faces apart.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "screen.h"
#include "sound_device.h"

namespace platform {

// Local wall-clock reading.
struct WallTime {
  int year = 2000, month = 1, day = 1;
  std::int64_t us_since_midnight = 0;  // 0 <= value < 86 400 000 000
};

// The machine's local time now (the system's real-time clock in its time
// zone), as every face reads it.
WallTime local_wall_time();

// The keyboard queue holds code page 437 key codes: one byte for an ordinary
// key, a 0 byte followed by the scan code for an extended key.
using KeyQueue = std::deque<std::uint8_t>;

// Most keys a keyboard queue holds; further keys wait in the system until
// there is room. Room for any paste a user types into a field.
inline constexpr std::size_t kMaxWaitingKeys = 8192;

// Sentinel deadline for idle_until: no deadline, wait for a key.
inline constexpr std::int64_t kForever = INT64_MAX;

// Frames follow each other at most this often (60 a second).
inline constexpr std::int64_t kFrameIntervalUs = 1'000'000 / 60;

class Device {
 public:
  virtual ~Device() = default;

  // Microseconds on a clock that never wraps and never goes back.
  virtual std::int64_t now_us() = 0;
  virtual WallTime wall_time() = 0;

  // Moves keys that have arrived into `keys`; never waits.
  virtual void collect_keys(KeyQueue& keys) = 0;

  // Shows `screen` (only what changed goes out).
  virtual void present(const Screen& screen) = 0;

  // The program waits for time or for a key (a frame wait, a pause, a key
  // wait, the sleep of a clock loop): waits until now_us() >= deadline_us,
  // or, when wake_on_key, until a key has arrived that collect_keys can move
  // into the queue it was last given, whichever comes first: keys that wait
  // because that queue was full do not end the wait. Only here is `screen`
  // shown: at once, or, while frames would follow closer than
  // kFrameIntervalUs, as soon as the next frame is due within the wait; it
  // stays shown (blinking) while the device waits.
  virtual void idle_until(std::int64_t deadline_us, bool wake_on_key, const Screen& screen) = 0;

  // Lets the clock run on until now_us() >= deadline_us: the time a burst of
  // writes costs. The program is in the middle of drawing, so nothing is
  // shown, and no key ends the wait.
  virtual void pace_until(std::int64_t deadline_us) = 0;

  // A scripted random draw in [0, 1), or nothing (the console's own seeded
  // generator then draws).
  virtual std::optional<double> scripted_random() { return std::nullopt; }

  virtual ToneSink& sound() = 0;

  // What the previous program of the chain left: its screen and the keys it
  // had not read. Returns false when this program is the first.
  virtual bool inherited(Screen& screen, KeyQueue& keys) = 0;

  // Replaces this program by the named one (sound already stopped). The
  // screen and the unread keys go along. Does not return.
  [[noreturn]] virtual void start_program(std::string_view name, const Screen& screen,
                                          const KeyQueue& keys) = 0;
  // Ends the program, leaving the screen as it is; the keys not read are
  // dropped, none is passed on to whatever runs next. Does not return.
  [[noreturn]] virtual void end_program(const Screen& screen, const KeyQueue& keys) = 0;
};

}  // namespace platform
