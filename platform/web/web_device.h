// The web face of the console: the page's canvas, its keyboard events, the
// browser's clock, Web Audio, and the chain of the programs inside the one
// page.
//
// One WebDevice serves the whole page: each program of the chain gets a
// Console of its own on it, and start_program hands the screen and the keys
// not read to the next one (InProcessChain). Its waits yield to the browser.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "canvas_renderer.h"
#include "device.h"
#include "frame_pacer.h"
#include "in_process_chain.h"
#include "web_sound.h"

namespace platform {

class WebDevice : public Device, private PacedFace {
 public:
  // `programs` outlives the device; the first starts the system.
  explicit WebDevice(std::span<const ProgramEntry> programs);

  std::int64_t now_us() override;
  WallTime wall_time() override;
  void collect_keys(KeyQueue& keys) override;
  void present(const Screen& screen) override;
  void idle_until(std::int64_t deadline_us, bool wake_on_key, const Screen& screen) override;
  void pace_until(std::int64_t deadline_us) override;
  // A draw the page scripted (for its browser tests), else nothing.
  std::optional<double> scripted_random() override;
  ToneSink& sound() override { return sound_; }
  bool inherited(Screen& screen, KeyQueue& keys) override;
  [[noreturn]] void start_program(std::string_view name, const Screen& screen,
                                  const KeyQueue& keys) override;
  [[noreturn]] void end_program(const Screen& screen, const KeyQueue& keys) override;

  // Runs the programs until one ends the system; returns its message (empty
  // after end_program).
  std::string run_programs();

  // After the end: the last picture stays (blinking on) until the user asks
  // to start again; the keys typed meanwhile are dropped.
  void wait_for_restart(const std::string& message);

  // The screen the canvas shows, for the page's test hook.
  const Screen& shown() const { return shown_; }

 private:
  // The pacer's view of the face.
  void show(const Screen& screen) override { present(screen); }
  std::int64_t attend() override;
  // A key is there that the program's queue had room for.
  bool key_ready() const override { return !keys_.empty() && !keys_blocked_; }
  void sleep(SleepLimit limit, bool wake_on_key) override;

  void take_keys();

  CanvasRenderer renderer_;
  WebSound sound_;
  InProcessChain chain_;
  KeyQueue keys_;
  Screen shown_;
  // Keys left in keys_ because the program's queue was full: they end no
  // wait until the program has made room and collects again.
  bool keys_blocked_ = false;
  FramePacer pacer_;
};

}  // namespace platform
