#include "pc_keys.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "console.h"

namespace platform {

namespace {

constexpr PcKey extended(std::string_view browser_key, std::uint8_t scan_code,
                         std::array<std::string_view, 4> sequences, bool shift = false) {
  return {browser_key, shift, 0, scan_code, sequences};
}

constexpr PcKey plain(std::string_view browser_key, std::uint8_t code,
                      std::array<std::string_view, 4> sequences) {
  return {browser_key, false, code, 0, sequences};
}

// F11 and F12 came with the PC's extended keyboard, with codes apart from
// F1-F10's.
constexpr std::uint8_t kF11Scan = 133, kF12Scan = 134;
constexpr std::uint8_t kShiftTabScan = 15;

// Home and End have a form each in xterm's normal and application cursor
// modes, in VT220 (and the Linux console, screen, tmux) and in rxvt. F1-F5
// are the Linux console's CSI [ A .. E besides xterm's and VT220's forms.
// Delete is CSI P in st outside keypad mode.
constexpr std::array kPcKeys = {
    extended("ArrowUp", scan::up, {"\x1b[A", "\x1bOA"}),
    extended("ArrowDown", scan::down, {"\x1b[B", "\x1bOB"}),
    extended("ArrowRight", scan::right, {"\x1b[C", "\x1bOC"}),
    extended("ArrowLeft", scan::left, {"\x1b[D", "\x1bOD"}),
    extended("Home", scan::home, {"\x1b[H", "\x1bOH", "\x1b[1~", "\x1b[7~"}),
    extended("End", scan::end, {"\x1b[F", "\x1bOF", "\x1b[4~", "\x1b[8~"}),
    extended("PageUp", scan::page_up, {"\x1b[5~"}),
    extended("PageDown", scan::page_down, {"\x1b[6~"}),
    extended("Insert", scan::insert, {"\x1b[2~"}),
    extended("Delete", scan::del, {"\x1b[3~", "\x1b[P"}),
    extended("F1", scan::f1, {"\x1bOP", "\x1b[11~", "\x1b[[A"}),
    extended("F2", scan::f1 + 1, {"\x1bOQ", "\x1b[12~", "\x1b[[B"}),
    extended("F3", scan::f1 + 2, {"\x1bOR", "\x1b[13~", "\x1b[[C"}),
    extended("F4", scan::f1 + 3, {"\x1bOS", "\x1b[14~", "\x1b[[D"}),
    extended("F5", scan::f1 + 4, {"\x1b[15~", "\x1b[[E"}),
    extended("F6", scan::f1 + 5, {"\x1b[17~"}),
    extended("F7", scan::f1 + 6, {"\x1b[18~"}),
    extended("F8", scan::f1 + 7, {"\x1b[19~"}),
    extended("F9", scan::f1 + 8, {"\x1b[20~"}),
    extended("F10", scan::f1 + 9, {"\x1b[21~"}),
    extended("F11", kF11Scan, {"\x1b[23~"}),
    extended("F12", kF12Scan, {"\x1b[24~"}),
    extended("Tab", kShiftTabScan, {"\x1b[Z"}, true),
    // Keypad Enter is SS3 M in application keypad mode.
    plain("Enter", key::enter, {"\r", "\n", "\x1bOM"}),
    plain("Backspace", key::backspace, {"\x7f", "\b"}),
    plain("Tab", key::tab, {"\t"}),
    // Alone, and only once the wait for a sequence behind it is over.
    plain("Escape", key::escape, {"\x1b"}),
};

constexpr std::array<PcAltKey, 50> kPcAltKeys = {{
    {"KeyQ", "qQ", 16}, {"KeyW", "wW", 17}, {"KeyE", "eE", 18}, {"KeyR", "rR", 19},
    {"KeyT", "tT", 20}, {"KeyY", "yY", 21}, {"KeyU", "uU", 22}, {"KeyI", "iI", 23},
    {"KeyO", "oO", 24}, {"KeyP", "pP", 25},
    {"KeyA", "aA", 30}, {"KeyS", "sS", 31}, {"KeyD", "dD", 32}, {"KeyF", "fF", 33},
    {"KeyG", "gG", 34}, {"KeyH", "hH", 35}, {"KeyJ", "jJ", 36}, {"KeyK", "kK", 37},
    {"KeyL", "lL", 38},
    {"KeyZ", "zZ", 44}, {"KeyX", "xX", 45}, {"KeyC", "cC", 46}, {"KeyV", "vV", 47},
    {"KeyB", "bB", 48}, {"KeyN", "nN", 49}, {"KeyM", "mM", 50},
    {"Digit1", "1!", 120}, {"Digit2", "2@", 121}, {"Digit3", "3#", 122}, {"Digit4", "4$", 123},
    {"Digit5", "5%", 124}, {"Digit6", "6^", 125}, {"Digit7", "7&", 126}, {"Digit8", "8*", 127},
    {"Digit9", "9(", 128}, {"Digit0", "0)", 129},
    {"Minus", "-_", 130}, {"Equal", "=+", 131}, {"BracketLeft", "[{", 26},
    {"BracketRight", "]}", 27}, {"Semicolon", ";:", 39}, {"Quote", "'\"", 40},
    {"Backquote", "`~", 41}, {"Backslash", "\\|", 43}, {"Comma", ",<", 51},
    {"Period", ".>", 52}, {"Slash", "/?", 53},
    {"Backspace", "\x7f\b", 14}, {"Enter", "\r\n", 28}, {"Tab", "\t", 165},
}};

}  // namespace

std::span<const PcKey> pc_keys() { return kPcKeys; }

std::span<const PcAltKey> pc_alt_keys() { return kPcAltKeys; }

const PcAltKey* pc_alt_key_by_character(char c) {
  // The key of every character, found once.
  static const std::array<const PcAltKey*, 256> by_character = [] {
    std::array<const PcAltKey*, 256> keys{};
    for (const PcAltKey& key : kPcAltKeys) {
      for (char typed : key.characters) keys[static_cast<unsigned char>(typed)] = &key;
    }
    return keys;
  }();
  return by_character[static_cast<unsigned char>(c)];
}

const PcAltKey* pc_alt_key_by_browser_code(std::string_view browser_code) {
  auto found = std::find_if(kPcAltKeys.begin(), kPcAltKeys.end(), [browser_code](const PcAltKey& key) {
    return key.browser_code == browser_code;
  });
  return found == kPcAltKeys.end() ? nullptr : &*found;
}

const PcKey* pc_key_by_sequence(std::string_view sequence) {
  // Every sequence of the table, sorted once, for the decoder's lookups.
  using Entry = std::pair<std::string_view, const PcKey*>;
  static const std::vector<Entry> sorted = [] {
    std::vector<Entry> entries;
    for (const PcKey& key : kPcKeys) {
      for (std::string_view form : key.sequences) {
        if (!form.empty()) entries.emplace_back(form, &key);
      }
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }();
  auto found = std::lower_bound(sorted.begin(), sorted.end(), sequence,
                                [](const Entry& entry, std::string_view s) { return entry.first < s; });
  return found != sorted.end() && found->first == sequence ? found->second : nullptr;
}

const PcKey* pc_key_by_browser_key(std::string_view browser_key, bool shift) {
  const PcKey* unshifted = nullptr;
  for (const PcKey& key : kPcKeys) {
    if (key.browser_key != browser_key) continue;
    if (key.shift == shift) return &key;
    if (!key.shift) unshifted = &key;
  }
  return unshifted;
}

}  // namespace platform
