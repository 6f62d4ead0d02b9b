// The virtual face of the console for tests: a virtual clock that jumps ahead
// whenever the program idles, keys scripted at given times, scripted random
// draws, recorded tones. Minutes of program time run in milliseconds, the
// same way every time.
//
//   platform::VirtualDevice dev;
//   dev.type_at(0.5, "Hans\r");          // keys become available at 0.5 s
//   dev.script_random({0.25, 0.9});      // the next random() draws
//   platform::Console con(dev);
//   auto exit = platform::run_virtual([&] { plauder::run(con); });
//   // exit.kind: started (exit.program), ended, or keys_exhausted
//   std::string row = platform::row_text(con, 7);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "device.h"
#include "tones.h"

namespace platform {

// Thrown by the virtual face to end a program run: start_program,
// end_program, a blocking read with no scripted key left, or the virtual
// time limit.
struct VirtualExit {
  enum class Kind { started, ended, keys_exhausted, time_limit } kind;
  std::string program;  // for `started`
};

// A tone as the virtual sound device heard it: queued at `at_us`.
struct RecordedTone {
  std::int64_t at_us;
  Tone tone;
};

class VirtualDevice : public Device {
 public:
  VirtualDevice();

  // --- Script -------------------------------------------------------------
  // The wall clock at virtual time 0 (default 2026-12-22 10:00:00.00).
  void set_wall_time(int year, int month, int day, int hour, int minute, double second);
  // Each character of UTF-8 `text` becomes a key at `seconds` (Enter "\r").
  void type_at(double seconds, std::string_view text);
  // One key in the Console's key text form (e.g. extended_key(scan::up)).
  void key_at(double seconds, std::string_view key);
  // Keys that are already waiting when the program starts.
  void type_ahead(std::string_view text);
  // The next random() draws; after them the console's seeded generator draws.
  void script_random(std::vector<double> draws);
  // A run that would idle past this virtual time (default one hour) ends
  // with VirtualExit::time_limit.
  void set_time_limit(double seconds);
  // Every wait that ends by time wakes this much after its deadline, as on
  // a busy machine (default 0).
  void set_wake_lateness(double seconds);
  // The screen the previous program of the chain left.
  void inherit_screen(const Screen& screen);
  // From now on the waits show the screen as the real faces do (at once or
  // at the next frame, waking for the frame and the blink phase), and every
  // picture that changes what is seen counts as an update.
  void pace_frames();

  // --- Observation --------------------------------------------------------
  double now_seconds() const;
  const std::vector<RecordedTone>& tones() const;
  int stops() const;   // sound stops (play_tone(x, 0), chaining)
  int beeps() const;
  // Every frame the console presented, counted.
  int frames() const;
  // The virtual times at which the program woke from a wait that slept
  // (a wait for time or a key, or the pacing of writes), in order: each is
  // a wake-up of the process on a real machine.
  const std::vector<std::int64_t>& wake_ups_us() const;
  // How many of them fell after `from` seconds and before `to` seconds.
  int wake_ups_between(double from, double to) const;
  // With pace_frames: when a changed picture went out (new cells, or the
  // other blink phase of blinking cells), in order.
  const std::vector<std::int64_t>& updates_us() const;
  // What the program handed on when it started the next one (or, for
  // end_program, the screen it left).
  const Screen& last_screen() const;
  const KeyQueue& keys_left() const;

  // --- Device -------------------------------------------------------------
  std::int64_t now_us() override;
  WallTime wall_time() override;
  void collect_keys(KeyQueue& keys) override;
  void present(const Screen& screen) override;
  void idle_until(std::int64_t deadline_us, bool wake_on_key, const Screen& screen) override;
  void pace_until(std::int64_t deadline_us) override;
  std::optional<double> scripted_random() override;
  ToneSink& sound() override;
  bool inherited(Screen& screen, KeyQueue& keys) override;
  [[noreturn]] void start_program(std::string_view name, const Screen& screen,
                                  const KeyQueue& keys) override;
  [[noreturn]] void end_program(const Screen& screen, const KeyQueue& keys) override;

 private:
  // Moves the clock on to `target_us` (if that lies ahead): one wake-up.
  void sleep_until(std::int64_t target_us);
  // Ends the run when a wait for `target_us` would wait for ever or past the
  // time limit.
  void check_wait(std::int64_t target_us);
  class PacedWait;
  struct State;
  std::shared_ptr<State> state_;
};

// Runs `program` until it ends (start_program, end_program, no scripted key
// left for a blocking read, or the time limit) and says how it ended.
VirtualExit run_virtual(const std::function<void()>& program);

// The text of one screen row as UTF-8 (all 80 cells), and a part of a row;
// code 0 shows as a blank, as on the screen.
std::string row_text(const Console& console, int row);
std::string cells_text(const Console& console, int row, int column, int count);

}  // namespace platform
