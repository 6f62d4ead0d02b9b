// The page's one WebDevice, its run of the chain, and the functions the page
// calls into the module.

#include <emscripten.h>

#include <cstring>
#include <string>
#include <string_view>

#include "page_bridge.h"
#include "pc_keys.h"
#include "text.h"
#include "web.h"
#include "web_device.h"

namespace {

platform::WebDevice* g_device = nullptr;

}  // namespace

// For the page: the screen the canvas shows (read by the browser tests' hook),
// the code page 437 table and the table of PC keys.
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
// Where the page writes a browser's name of a key (KeyboardEvent.key or
// .code, ASCII, NUL-terminated) for quobble_named_key and quobble_alt_key.
EMSCRIPTEN_KEEPALIVE char* quobble_key_name() {
  static char name[32];
  return name;
}
// The named key (Enter, a cursor key, an F key ...) of the KeyboardEvent.key
// in quobble_key_name, with Shift held or not: its code, or 256 + its scan
// code for an extended key; -1 when the name is no such key.
EMSCRIPTEN_KEEPALIVE int quobble_named_key(int shift) {
  const char* name = quobble_key_name();
  const platform::PcKey* key = platform::pc_key_by_browser_key(
      std::string_view(name, ::strnlen(name, 32)), shift != 0);
  if (!key) return -1;
  return key->code != 0 ? key->code : 256 + key->scan_code;
}
// The scan code of Alt with the key at the KeyboardEvent.code in
// quobble_key_name; -1 when the PC has none.
EMSCRIPTEN_KEEPALIVE int quobble_alt_key() {
  const char* name = quobble_key_name();
  const platform::PcAltKey* key =
      platform::pc_alt_key_by_browser_code(std::string_view(name, ::strnlen(name, 32)));
  return key ? key->scan_code : -1;
}
}

namespace platform {

void run_in_page(std::span<const ProgramEntry> programs) {
  static WebDevice device(programs);
  g_device = &device;
  for (;;) device.wait_for_restart(device.run_programs());
}

}  // namespace platform
