// The real face of the console: the terminal on standard input and output,
// the system clock, the sound device, and exec of the next program.
//
// Construct it only with a terminal on both standard streams (run_in_terminal
// checks that). It puts the terminal into raw mode at once and restores it
// when destroyed, on the fatal signals and around a suspension (Ctrl-Z),
// dropping the input the program has not read: nothing typed for the program
// reaches the shell.
#pragma once

#include <termios.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console.h"
#include "device.h"
#include "frame_pacer.h"
#include "terminal_key_decoder.h"
#include "terminal_renderer.h"
#include "sdl_sound.h"

namespace platform {

struct Handover;

// Thrown by end_program and by a failed start_program to leave the program
// through run_in_terminal; `message` is empty for a normal end.
struct TerminalExit {
  int status;
  std::string message;
};

class TerminalDevice : public Device, private PacedFace {
 public:
  TerminalDevice();
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  std::int64_t now_us() override;
  WallTime wall_time() override;
  void collect_keys(KeyQueue& keys) override;
  void present(const Screen& screen) override;
  void idle_until(std::int64_t deadline_us, bool wake_on_key, const Screen& screen) override;
  void pace_until(std::int64_t deadline_us) override;
  ToneSink& sound() override;
  bool inherited(Screen& screen, KeyQueue& keys) override;
  [[noreturn]] void start_program(std::string_view name, const Screen& screen,
                                  const KeyQueue& keys) override;
  [[noreturn]] void end_program(const Screen& screen, const KeyQueue& keys) override;

  // The console whose cursor the terminal's cursor takes on the way out.
  void follow_cursor(const Console& console) { console_ = &console; }
  // Whether the terminal's cursor stands at the start of a line, so that a
  // message after the end needs no line break first.
  bool cursor_at_line_start() const;
  // Once the terminal is restored (its cursor at the message's start): shows
  // the message placed by a failed start and leaves the cursor where the
  // shell's prompt scrolls nothing. False when none was placed.
  bool show_placed_message() const;

  // Gives the terminal back as it was (cooked mode, cursor shown, default
  // colours), leaving the last picture as it is with the cursor where the
  // console's cursor stood. Safe to call more than once.
  void restore();

  // The terminal bell goes out with the next frame (the beep of a machine
  // without a sound device).
  void ring_bell() { bell_pending_ = true; }

 private:
  // The pacer's view of the face.
  void show(const Screen& screen) override { present(screen); }
  std::int64_t attend() override;
  bool key_ready() const override { return !decoded_.empty() && !keys_blocked_; }
  bool blinks() override { return size_ok_; }
  void sleep(SleepLimit limit, bool wake_on_key) override;

  void read_input(int timeout_us);
  void take_signals();
  void draw(const Screen& screen, bool last);
  void measure_size();
  // The first program of a chain asks a window smaller than the picture to
  // grow to it.
  void ask_for_full_size();
  // A later program of the chain takes over what the previous one handed
  // over: its screen, the keys and input not read yet, what the terminal
  // shows.
  void take_over(const Handover& handover);
  // While the terminal is too small the program is held here.
  void hold_while_small();
  void write_out(std::string_view bytes);
  // Before a failed start stops the program with `message`: places it where
  // the picture stays as it is, below it where there are free rows, else on
  // cells of the picture that show nothing, and the terminal's cursor after
  // it where the shell's prompt scrolls nothing (see show_placed_message).
  void place_message(const Screen& screen, std::string_view message);
  // At the end: reads and drops what is still being typed, until no input
  // has come for kSwallowQuietUs (kMostSwallowUs at most). Those keys were
  // meant for the program; the restore drops what the terminal still holds.
  void swallow_typing();
  static constexpr std::int64_t kSwallowQuietUs = 300'000;
  static constexpr std::int64_t kMostSwallowUs = 2'000'000;

  TerminalRenderer renderer_;
  KeyDecoder decoder_;
  KeyQueue decoded_;
  // The last collect_keys left keys in decoded_ because the program's queue
  // was full.
  bool keys_blocked_ = false;
  std::unique_ptr<SoundDevice> sound_;
  // The first picture is out: the sound device starts then (loading the
  // sound library never holds up the first picture), and the pacing of
  // writes waits from then on.
  bool presented_ = false;
  void start_sound();
  const Console* console_ = nullptr;
  std::int64_t held_us_ = 0;  // time spent held, taken off the program's clock
  bool size_ok_ = true;
  int terminal_rows_ = kRows;
  // A message placed by a failed start: as it is, the bytes that show it
  // where it was placed, and the row the shell's prompt goes to after it
  // when that is not the next row (0).
  std::string message_;
  std::string placed_message_;
  int prompt_row_ = 0;
  bool small_message_shown_ = false;
  bool bell_pending_ = false;
  FramePacer pacer_;
  bool restored_ = false;
  bool has_inherited_ = false;
  Screen inherited_screen_;
  KeyQueue inherited_keys_;
};

}  // namespace platform
