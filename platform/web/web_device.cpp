/*
 * Runs the chain of programs on the page's canvas, keyboard and audio. Keys move from the page
 * into keys_, and from there into the running program's queue as far as it has room. Waits go
 * through the frame pacer, which calls back into show, attend, key_ready and sleep; attend keeps
 * the sound fed between sleeps. When a program hands over or ends, its last picture is shown and
 * the sound stopped before the chain takes control.
 */
#include "web_device.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "display.h"
#include "page_bridge.h"

namespace platform {

namespace {

// Fills the whole font through the first glyph's pointer, which relies on the glyphs lying one
// after another in memory.
Cp437Font page_font() {
  Cp437Font font{};
  page::load_font(font[0].data());
  return font;
}

std::optional<double> in_ms(SleepLimit limit) {
  if (!limit) return std::nullopt;
  return static_cast<double>(*limit) / 1000.0;
}

}  // namespace

WebDevice::WebDevice(std::span<const ProgramEntry> programs)
    : renderer_(page_font()), sound_([this] { return now_us(); }), chain_(programs) {}

std::string WebDevice::run_programs() {
  // A string_view need not end in NUL, so the name is copied into a string before it goes to the
  // page.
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
  // Bounded by both the buffer and the free space, so keys_ never grows past kMaxWaitingKeys here.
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
  // With room for 3 keys and 5 waiting, 2 stay behind and block key_ready, so that they do not end
  // every wait at once.
  keys_blocked_ = !keys_.empty();
}

void WebDevice::present(const Screen& screen) {
  shown_ = screen;
  const CanvasRenderer::Rect changed = renderer_.frame(screen, blink_visible(now_us()));
  if (!changed.empty()) {
    page::show_pixels(renderer_.pixels(), changed.x, changed.y, changed.width, changed.height);
    // The pacer hears only of frames that changed pixels.
    pacer_.frame_sent(now_us());
  }
}

void WebDevice::idle_until(std::int64_t deadline_us, bool wake_on_key, const Screen& screen) {
  pacer_.idle_until(*this, deadline_us, wake_on_key, screen);
}

std::int64_t WebDevice::attend() {
  sound_.pump();
  take_keys();
  return sound_.next_pump_us();
}

void WebDevice::sleep(SleepLimit limit, bool wake_on_key) {
  page::sleep(in_ms(limit), wake_on_key);
}

void WebDevice::pace_until(std::int64_t deadline_us) {
  // The cost of a burst of writes: the browser gets the time, the canvas
  // keeps the last picture shown until the program waits.
  for (;;) {
    const std::int64_t now = now_us();
    if (now >= deadline_us) return;
    sound_.pump();
    const std::int64_t wake_at = std::min(deadline_us, sound_.next_pump_us());
    // The clock is read again because pumping the sound took time. Keys do not cut this wait
    // short.
    sleep(sleep_until(wake_at, now_us()), false);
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
  // They travel in `passed` now; left here, they would reach the next program twice.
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
    const std::int64_t now = now_us();
    const std::int64_t next_phase_us =
        has_blinking_cells(shown_) ? next_blink_phase_us(now) : kForever;
    if (page::wait_for_restart(message.c_str(), in_ms(sleep_until(next_phase_us, now)))) break;
    // present assigns its argument to shown_, so it gets a copy rather than shown_ itself. Drawing
    // again shows the new blink phase.
    const Screen last = shown_;
    present(last);
  }
  // Fetches keys still held by the page, so that the clear drops them as well.
  take_keys();
  keys_.clear();
  chain_.start_again_on(shown_);
}

}  // namespace platform
