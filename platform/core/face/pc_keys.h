// The PC's named keys as both faces deliver them: what the program's key
// queue holds for each (one code, or 0 and the scan code), the bytes
// terminals send for it, and the name a browser gives it (KeyboardEvent.key).
// The terminal's key decoder and the web page read the same rows, so a key
// that one face knows the other knows too.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform {

struct PcKey {
  std::string_view browser_key;  // KeyboardEvent.key
  bool shift;                    // the browser gives it only with Shift held
  std::uint8_t code;             // the key's code; 0: an extended key
  std::uint8_t scan_code;        // the extended key's scan code
  // Unmodified forms, as xterm, VT220, rxvt, st and the Linux console send
  // the key; the decoder reads modified forms (CSI 1;5A, CSI 3;2~) as these.
  std::array<std::string_view, 4> sequences;

  // What poll_key returns for the key.
  std::string key_text() const {
    return code != 0 ? std::string(1, static_cast<char>(code))
                     : std::string{'\0', static_cast<char>(scan_code)};
  }
};

// Every named key, once.
std::span<const PcKey> pc_keys();

// The key a terminal's unmodified sequence stands for, or nullptr.
const PcKey* pc_key_by_sequence(std::string_view sequence);

// The key a browser's key name stands for (with Shift held or not), or
// nullptr. Shift matters only where it makes another key (Shift+Tab).
const PcKey* pc_key_by_browser_key(std::string_view browser_key, bool shift);

// The keys that give the PC's Alt codes (Alt with the key: 0 and the scan
// code below), by the place a browser names (KeyboardEvent.code) and by the
// characters a terminal sends after Esc for Alt with the key, unshifted and
// shifted on the US layout the PC's codes follow.
struct PcAltKey {
  std::string_view browser_code;
  std::string_view characters;
  std::uint8_t scan_code;
};

std::span<const PcAltKey> pc_alt_keys();

// The Alt key of the key that types `c`, or nullptr.
const PcAltKey* pc_alt_key_by_character(char c);

// The Alt key at the place a browser names, or nullptr.
const PcAltKey* pc_alt_key_by_browser_code(std::string_view browser_code);

}  // namespace platform
