/*
 * Carries calls from the C++ side of the web face to the page's Module.face object. Each EM_JS
 * function holds the JavaScript, and a thin wrapper in platform::page turns optionals, bools and
 * results into plain numbers and back. Pointers cross as addresses in the module's memory, which
 * the JavaScript reads or fills through the heap views or passes on to the page.
 */
#include "page_bridge.h"

#include <emscripten.h>

// The waits are the points where the module yields to the browser: the
// module's stack is put aside (ASYNCIFY) until the page wakes it.
// The page gets null for "no time limit", never a number.
EM_JS(void, quobble_page_sleep, (int limited, double ms, int wake_on_key), {
  var limit = limited ? ms : null;
  Asyncify.handleSleep(function(wake_up) { Module.face.sleep(limit, wake_on_key != 0, wake_up); });
});
// The value the page gives to wake_up becomes the result of handleSleep, and so this function's
// return value.
EM_JS(int, quobble_page_wait_for_restart, (const char* message, int limited, double ms), {
  var text = UTF8ToString(message);
  var limit = limited ? ms : null;
  return Asyncify.handleSleep(function(wake_up) { Module.face.waitForRestart(text, limit, wake_up); });
});
EM_JS(void, quobble_page_load_font, (std::uint8_t* out), {
  HEAPU8.set(Module.face.font, out);
});
EM_JS(void, quobble_page_show_pixels, (const std::uint8_t* pixels, int x, int y, int width, int height), {
  Module.face.showPixels(pixels, x, y, width, height);
});
EM_JS(int, quobble_page_take_keys, (std::uint8_t* out, int room), {
  return Module.face.takeKeys(out, room);
});
EM_JS(int, quobble_page_audio_running, (), { return Module.face.audioRunning() ? 1 : 0; });
EM_JS(int, quobble_page_audio_backlog, (), { return Module.face.audioBacklog(); });
// The pointer is a byte address; shifting by 2 turns it into an index of 4-byte floats, so 4096
// becomes 1024. slice copies the samples, which lets the caller reuse its buffer at once.
EM_JS(void, quobble_page_audio_send, (const float* samples, int count), {
  Module.face.audioSend(HEAPF32.slice(samples >> 2, (samples >> 2) + count));
});
EM_JS(void, quobble_page_audio_flush, (), { Module.face.audioFlush(); });
EM_JS(double, quobble_page_scripted_draw, (), { return Module.face.scriptedDraw(); });
EM_JS(void, quobble_page_program_started, (const char* name), {
  Module.face.programStarted(UTF8ToString(name));
});

namespace platform::page {

void load_font(std::uint8_t* out) { quobble_page_load_font(out); }
void show_pixels(const std::uint8_t* pixels, int x, int y, int width, int height) {
  quobble_page_show_pixels(pixels, x, y, width, height);
}
int take_keys(std::uint8_t* out, int room) { return quobble_page_take_keys(out, room); }
// An optional cannot cross into JavaScript, so a flag travels with the number; without a limit the
// 0 is ignored.
void sleep(std::optional<double> ms, bool wake_on_key) {
  quobble_page_sleep(ms ? 1 : 0, ms.value_or(0), wake_on_key ? 1 : 0);
}
bool audio_running() { return quobble_page_audio_running() != 0; }
int audio_backlog() { return quobble_page_audio_backlog(); }
void audio_send(const float* samples, int count) { quobble_page_audio_send(samples, count); }
void audio_flush() { quobble_page_audio_flush(); }
double scripted_draw() { return quobble_page_scripted_draw(); }
void program_started(const char* name) { quobble_page_program_started(name); }
bool wait_for_restart(const char* message, std::optional<double> ms) {
  return quobble_page_wait_for_restart(message, ms ? 1 : 0, ms.value_or(0)) != 0;
}

}  // namespace platform::page
