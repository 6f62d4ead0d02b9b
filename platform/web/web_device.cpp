#include "web_device.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "display.h"
#include "page_bridge.h"

namespace platform {

namespace {

Cp437Font page_font() {
  Cp437Font font{};
  page::load_font(font[0].data());
  return font;
}

}  // namespace

WebDevice::WebDevice(std::span<const ProgramEntry> programs)
    : renderer_(page_font()), sound_([this] { return now_us(); }), chain_(programs) {}

std::string WebDevice::run_programs() {
  return chain_.run(*this, [](std::string_view name) { page::program_started(std::string(name).c_str()); });
}

std::int64_t WebDevice::now_us() {
  // performance.now(): milliseconds since the page loaded, never going back.
  return static_cast<std::int64_t>(std::floor(emscripten_get_now() * 1000.0));
}

WallTime WebDevice::wall_time() { return local_wall_time(); }

void WebDevice::take_keys() {
  // With a full queue the keys wait in the page.
  if (keys_.size() >= kMaxWaitingKeys) return;
  std::uint8_t buffer[256];
  const int room = static_cast<int>(std::min<std::size_t>(sizeof buffer, kMaxWaitingKeys - keys_.size()));
  const int count = page::take_keys(buffer, room);
  keys_.insert(keys_.end(), buffer, buffer + count);
}

void WebDevice::collect_keys(KeyQueue& keys) {
  take_keys();
  const std::size_t room = keys.size() < kMaxWaitingKeys ? kMaxWaitingKeys - keys.size() : 0;
  const auto moved = keys_.begin() + static_cast<std::ptrdiff_t>(std::min(room, keys_.size()));
  keys.insert(keys.end(), keys_.begin(), moved);
  keys_.erase(keys_.begin(), moved);
  keys_blocked_ = !keys_.empty();
}

void WebDevice::present(const Screen& screen) {
  shown_ = screen;
  const CanvasRenderer::Rect changed = renderer_.frame(screen, blink_visible(now_us()));
  if (!changed.empty())
    page::show_pixels(renderer_.pixels(), changed.x, changed.y, changed.width, changed.height);
  last_frame_us_ = now_us();
}

void WebDevice::idle_until(std::int64_t deadline_us, bool wake_on_key, const Screen& screen) {
  const bool blinking = has_blinking_cells(screen);
  for (;;) {
    std::int64_t now = now_us();
    // As the terminal face: a wait for a key or a long one shows the screen
    // at once; short waits in a row show it once a frame is due, and the
    // wait wakes for that frame.
    const std::int64_t next_frame_us = last_frame_us_ + kFrameIntervalUs;
    const bool show_now =
        wake_on_key || now >= next_frame_us || deadline_us - now >= kFrameIntervalUs;
    if (show_now) present(screen);
    sound_.pump();
    take_keys();
    now = now_us();
    if (now >= deadline_us || (wake_on_key && key_ready())) return;
    std::int64_t wake_at = std::min(deadline_us, sound_.next_pump_us());
    if (!show_now) wake_at = std::min(wake_at, next_frame_us);
    if (blinking) wake_at = std::min(wake_at, (now / kBlinkPhaseUs + 1) * kBlinkPhaseUs);
    // The frame or the top-up may have fallen due since `now` was read: a
    // wait already due is 0, never the page's "no time limit".
    page::sleep(wake_at == kForever ? -1.0
                                    : static_cast<double>(std::max<std::int64_t>(0, wake_at - now)) / 1000.0,
                wake_on_key);
  }
}

void WebDevice::pace_until(std::int64_t deadline_us) {
  // The cost of a burst of writes: the browser gets the time, the canvas
  // keeps the last picture shown until the program waits.
  for (;;) {
    const std::int64_t now = now_us();
    if (now >= deadline_us) return;
    sound_.pump();
    const std::int64_t wake_at = std::min(deadline_us, sound_.next_pump_us());
    page::sleep(static_cast<double>(std::max<std::int64_t>(0, wake_at - now)) / 1000.0, false);
  }
}

std::optional<double> WebDevice::scripted_random() {
  const double draw = page::scripted_draw();
  if (std::isnan(draw)) return std::nullopt;
  return draw;
}

bool WebDevice::inherited(Screen& screen, KeyQueue& keys) { return chain_.inherited(screen, keys); }

void WebDevice::start_program(std::string_view name, const Screen& screen, const KeyQueue& keys) {
  present(screen);
  // The keys the program did not read, then those typed since, go along.
  take_keys();
  KeyQueue passed = keys;
  passed.insert(passed.end(), keys_.begin(), keys_.end());
  keys_.clear();
  sound_.stop();
  chain_.start_program(name, screen, std::move(passed));
}

void WebDevice::end_program(const Screen& screen, const KeyQueue&) {
  present(screen);
  sound_.stop();
  InProcessChain::end_program();
}

void WebDevice::wait_for_restart(const std::string& message) {
  for (;;) {
    const bool blinking = has_blinking_cells(shown_);
    const std::int64_t now = now_us();
    const double ms =
        blinking ? static_cast<double>((now / kBlinkPhaseUs + 1) * kBlinkPhaseUs - now) / 1000.0 : -1.0;
    if (page::wait_for_restart(message.c_str(), ms)) break;
    const Screen last = shown_;
    present(last);
  }
  take_keys();
  keys_.clear();
  chain_.start_again_on(shown_);
}

}  // namespace platform
