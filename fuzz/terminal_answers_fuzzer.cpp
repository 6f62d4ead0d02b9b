// The parser of the terminal's start-up answers on arbitrary bytes.
// Properties:
// - it never crashes or reads out of bounds;
// - nothing is invented: the typed bytes are never more than the input, and
//   input without ESC is typed as it is;
// - a version text is printable ASCII of bounded length;
// - reading on never loses a position report already whole (the round trip
//   ends on a count of them).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "terminal_capabilities.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const platform::TerminalAnswers whole = platform::parse_terminal_answers(bytes);
  check(whole.typed.size() <= bytes.size());
  if (bytes.find('\x1b') == std::string_view::npos) check(whole.typed == bytes);
  if (whole.identity.version_text) {
    check(whole.identity.version_text->size() <= 128);
    for (char c : *whole.identity.version_text) check(c >= 0x20 && c <= 0x7e);
  }
  for (std::size_t cut = 0; cut < bytes.size(); cut += 1 + cut / 8) {
    const platform::TerminalAnswers part = platform::parse_terminal_answers(bytes.substr(0, cut));
    check(part.positions.size() <= whole.positions.size());
  }
  // Whatever the answers, the colour decision is made.
  (void)platform::colour_mode_for(platform::ColourMode::palette_16, whole.identity);
  return 0;
}
