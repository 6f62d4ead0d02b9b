// The three programs in one page: quobble starts, each start_program
// switches to the next program on the same face, and after the end the page
// offers to start the system again.

#include <emscripten.h>

#include <exception>
#include <string>

#include "auftakt.h"
#include "console.h"
#include "page_bridge.h"
#include "plauder.h"
#include "quobble.h"
#include "text.h"
#include "web_device.h"

namespace {

platform::WebDevice* g_device = nullptr;

void run_program(const std::string& name, platform::Console& console) {
  if (name == "quobble") quobble::run(console);
  if (name == "auftakt") auftakt::run(console);
  if (name == "plauder") plauder::run(console);
}

}  // namespace

// For the page: the screen the canvas shows (read by the browser tests' hook)
// and the code page 437 table.
extern "C" {
EMSCRIPTEN_KEEPALIVE const std::uint8_t* quobble_shown_cells() {
  return g_device ? &g_device->shown().cells[0].ch : nullptr;
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* quobble_shown_palette() {
  return g_device ? g_device->shown().palette.data() : nullptr;
}
// The character code page 437 code `code` shows.
EMSCRIPTEN_KEEPALIVE int quobble_glyph(int code) {
  return static_cast<int>(platform::cp437_to_unicode(static_cast<std::uint8_t>(code)));
}
// The key code of a typed character: its code page 437 code, or -1 when code
// page 437 lacks it (or shows it only as the glyph of a control code).
EMSCRIPTEN_KEEPALIVE int quobble_key_code(int ch) {
  const auto code = platform::unicode_to_cp437(static_cast<char32_t>(ch));
  return code && *code >= 32 && *code != 127 ? *code : -1;
}
}

int main() {
  static platform::WebDevice device;
  g_device = &device;
  for (;;) {
    std::string next = "quobble";
    std::string message;
    while (!next.empty()) {
      const std::string name = next;
      next.clear();
      platform::page::program_started(name.c_str());
      try {
        platform::Console console(device);
        run_program(name, console);
        // A program that simply returns ends like end_program.
        console.end_program();
      } catch (const platform::WebExit& exit) {
        next = exit.next;
        if (!exit.message.empty()) message = name + ": " + exit.message;
      } catch (const std::exception& fault) {
        message = name + ": " + fault.what();
      }
    }
    device.wait_for_restart(message);
  }
}
