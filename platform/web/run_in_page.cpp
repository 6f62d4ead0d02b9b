// The page's one WebDevice, its run of the chain, and the functions the page
// calls into the module.

#include <emscripten.h>

#include <string>

#include "page_bridge.h"
#include "text.h"
#include "web.h"
#include "web_device.h"

namespace {

platform::WebDevice* g_device = nullptr;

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

namespace platform {

void run_in_page(std::span<const ProgramEntry> programs) {
  static WebDevice device(programs);
  g_device = &device;
  for (;;) device.wait_for_restart(device.run_programs());
}

}  // namespace platform
