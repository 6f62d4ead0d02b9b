// What the web face asks of its page (page/quobble-page.js): the canvas,
// the keys, the waits, the audio output and the end of the system. The page
// keeps these in the object Module.face before the module starts.
#pragma once

#include <cstdint>
#include <optional>

namespace platform::page {

// Copies the 4096 bytes of the code page 437 font into `out`.
void load_font(std::uint8_t* out);
// Shows the pixels of the given rectangle of the 640 x 400 RGBA picture.
void show_pixels(const std::uint8_t* pixels, int x, int y, int width, int height);
// Moves whole keys (one byte, or 0 and a scan code) typed since the last
// call into `out`, at most `room` bytes; returns how many bytes.
int take_keys(std::uint8_t* out, int room);
// Yields to the browser for `ms` milliseconds (0 or more; none: no time
// limit), or until a key is typed when `wake_on_key`.
void sleep(std::optional<double> ms, bool wake_on_key);
// Whether the page's audio output plays (after the user's first gesture).
bool audio_running();
// Samples sent to the audio output that it has not played yet.
int audio_backlog();
// Appends `count` samples (48 000 a second) to the audio output.
void audio_send(const float* samples, int count);
// Drops every sample the audio output has not played yet.
void audio_flush();
// The next random draw the page has scripted for the running program (its
// browser tests do), or NaN when there is none.
double scripted_draw();
// Tells the page which program runs.
void program_started(const char* name);
// The system has ended (with `message` when it stopped for a fault): the
// page offers to start again. Waits `ms` milliseconds (none: no time limit)
// or until the user asks for a new start; true then.
bool wait_for_restart(const char* message, std::optional<double> ms);

}  // namespace platform::page
