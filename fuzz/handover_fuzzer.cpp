// The hand-over decoder on arbitrary blobs. Properties: it never crashes or
// reads out of bounds, and a blob it accepts encodes back to the same bytes,
// but for saved terminal settings it declined (then what it encodes decodes
// and encodes back unchanged), and declined settings are the implausible ones;
// settings it takes change nothing of a terminal's but what raw mode changed.
// Most random blobs fail the checksum, so each input is also tried as a
// payload behind a valid header, and as edits to a valid blob's payload.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <termios.h>

#include "terminal_handover.h"

namespace {

// A terminal raw as a previous program leaves it.
termios live_terminal() {
  termios settings{};
  settings.c_iflag = IUTF8;
  settings.c_oflag = ONLCR;
  settings.c_cflag = CS8 | CREAD | B38400;
  settings.c_lflag = ISIG | ECHOE | ECHOK;
  settings.c_cc[VINTR] = 3;
  settings.c_cc[VSUSP] = 26;
  return settings;
}

void check_settings_taken(const termios& saved) {
  static const termios live = live_terminal();
  const termios restored = platform::settings_to_restore(live, saved);
  termios cc_only = restored;
  cc_only.c_cc[VMIN] = live.c_cc[VMIN];
  cc_only.c_cc[VTIME] = live.c_cc[VTIME];
  if (restored.c_oflag != (live.c_oflag | OPOST) || restored.c_cflag != live.c_cflag ||
      std::memcmp(cc_only.c_cc, live.c_cc, sizeof live.c_cc) != 0 ||
      restored.c_ispeed != live.c_ispeed || restored.c_ospeed != live.c_ospeed ||
      (restored.c_iflag & ~platform::kRawInputFlags) != live.c_iflag ||
      (restored.c_lflag & ~platform::kRawLocalFlags) != live.c_lflag) {
    std::abort();
  }
}

void check_round_trip(std::string_view blob) {
  std::optional<platform::Handover> handover = platform::decode_handover(blob);
  if (!handover) return;
  if (handover->original_termios) {
    if (!platform::plausible_shell_settings(*handover->original_termios)) std::abort();
    check_settings_taken(*handover->original_termios);
  }
  const std::string again = platform::encode_handover(*handover);
  if (again == blob) return;
  std::optional<platform::Handover> second = platform::decode_handover(again);
  if (handover->original_termios || !second || platform::encode_handover(*second) != again) {
    std::abort();
  }
}

void put32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The header encode_handover writes: magic, version 2, length, FNV-1a.
std::string with_header(std::string_view payload) {
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : payload) {
    hash ^= c;
    hash *= 16777619u;
  }
  std::string blob = "QBHANDOV";
  put32(blob, 2);
  put32(blob, static_cast<std::uint32_t>(payload.size()));
  put32(blob, hash);
  blob += payload;
  return blob;
}

// The payload of a hand-over that carries every part.
std::string sample_payload() {
  platform::Handover handover;
  handover.screen.at(1, 1) = {219, 0x1E};
  handover.keys = {'a', 0, 72};
  handover.pending_input = "\x1b[3";
  termios settings{};
  settings.c_lflag = ICANON | ECHO | ISIG;
  handover.original_termios = settings;
  handover.front = platform::GlyphBuffer{};
  handover.colour_mode = platform::ColourMode::palette_256;
  return platform::encode_handover(handover).substr(20);
}

// Edits of three bytes each: a 16-bit offset into the payload and the byte
// to put there (at the end: appended). An odd byte left over cuts the
// payload short at its value times 64.
std::string edited(std::string payload, std::string_view edits) {
  for (; edits.size() >= 3; edits.remove_prefix(3)) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(edits[i]); };
    const std::size_t offset = (byte(0) | byte(1) << 8) % (payload.size() + 1);
    if (offset == payload.size()) {
      payload += edits[2];
    } else {
      payload[offset] = edits[2];
    }
  }
  if (!edits.empty()) {
    payload.resize(std::min(payload.size(), static_cast<std::size_t>(
                                                 static_cast<unsigned char>(edits[0])) * 64));
  }
  return payload;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check_round_trip(input);
  check_round_trip(with_header(input));
  static const std::string sample = sample_payload();
  check_round_trip(with_header(edited(sample, input)));
  return 0;
}
