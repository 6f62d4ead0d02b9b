// The web face of the console: the page's canvas, its keyboard events, the
// browser's clock, Web Audio, and the chain of the three programs inside the
// one page.
//
// One WebDevice serves the whole page: each program of the chain gets a
// Console of its own on it, and start_program hands the screen and the keys
// not read to the next one. Its waits yield to the browser.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "canvas_renderer.h"
#include "device.h"
#include "frame_pacer.h"
#include "web_sound.h"

namespace platform {

// Thrown by start_program and end_program to leave the program for the
// page's chain: the next program's name, or empty at the end (with a
// message when the system stopped for a fault).
struct WebExit {
  std::string next;
  std::string message;
};

class WebDevice : public Device, private PacedFace {
 public:
  WebDevice();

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

  // Whether the chain has a program of this name.
  static bool is_program(std::string_view name);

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
  KeyQueue keys_;
  Screen shown_;
  bool has_inherited_ = false;
  Screen inherited_screen_;
  KeyQueue inherited_keys_;
  // Keys left in keys_ because the program's queue was full: they end no
  // wait until the program has made room and collects again.
  bool keys_blocked_ = false;
  FramePacer pacer_;
};

}  // namespace platform
