// What the terminal on the standard streams can do, as far as its
// environment and its own answers tell: the colour depth, whether it can show
// the screen at all, and the palette of the Linux console.
#pragma once

#include <functional>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal_renderer.h"

namespace platform {

// Looks up one environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(std::string_view name)>;

// The colours a known terminal shows: exactly 24-bit ones; as many as TERM
// says (256 where it names 256 colours, else 16) unless COLORTERM says 24-bit;
// as many as TERM says, whatever COLORTERM (left by the terminal outside)
// says; or its own 16.
enum class ColourDepth : std::uint8_t { direct, from_term, term_only, sixteen };

// What a terminal is known to do, how it is recognised, and where that was
// seen. The rows stand in the order they are tried; the last is the safe row
// for a terminal that none names.
struct KnownTerminal {
  std::string_view name = {};
  // TERM values, blank-separated; a trailing * stands for any rest.
  std::string_view terms = {};
  // Variables that it sets in the shells it starts, blank-separated: NAME
  // (set and not empty), NAME=value, or NAME>=number.
  std::string_view variables = {};
  // Recognised only by TERM and a variable together (many terminals call
  // themselves xterm); otherwise by either.
  bool term_and_variable = false;
  // How its version answer (CSI > q) begins: "tmux 3.3a", "XTerm(379)" ...
  // (empty: it gives none).
  std::string_view answer = {};
  // The version in its answer from which its colours are 24-bit (0: any).
  int answer_direct_from = 0;
  ColourDepth colours = ColourDepth::from_term;
  TerminalFeatures features = {};
  // Where that was seen: a terminfo capability, or tried, with the version.
  std::string_view evidence = {};
};

// The known terminals, the safe row last.
std::span<const KnownTerminal> known_terminals();

// The row of the terminal the environment names (TERM and the variables the
// terminals set); the safe row when none does.
const KnownTerminal& identify_terminal(const EnvironmentLookup& env);

// The row of the terminal that gave `version_text` as its version answer;
// null for one not known.
const KnownTerminal* terminal_answering(std::string_view version_text);

// The colour depth to draw with: 24-bit where COLORTERM, a *-direct TERM or
// the terminal's row says so (never on the Linux console, which shows its own
// 16 exactly); otherwise 256 or 16 colours as TERM says.
ColourMode detect_colour_mode(const EnvironmentLookup& env);

// What the terminal the environment names does beyond colours: its row's
// features.
TerminalFeatures detect_terminal_features(const EnvironmentLookup& env);

// Whether TERM names a terminal that cannot position the cursor or show
// colours (dumb, unknown, or none at all).
bool terminal_type_unusable(const char* term);

// Whether TERM names the Linux console (linux, linux-16color ...). It is
// never asked who it is; its palette is set instead.
bool is_linux_console(const char* term);

// Who the terminal says it is.
struct TerminalIdentity {
  // Its answer to the version query (CSI > q), the text between DCS > | and
  // ST: "XTerm(379)", "tmux 3.4", "kitty(0.35.2)" ...
  std::optional<std::string> version_text;
  // Its secondary device attributes (CSI > c, answered CSI > Pp ; Pv ; Pc c):
  // the terminal type Pp and its version Pv.
  struct Attributes {
    int type = 0;
    int version = 0;
    friend bool operator==(const Attributes&, const Attributes&) = default;
  };
  std::optional<Attributes> attributes;
};

// The questions of the start-up round trip: who the terminal is (left out for
// the Linux console), then the cursor position before and after a two-byte
// UTF-8 character. Terminals answer in order, so once both position reports
// are in, so is every answer the terminal gives to the questions before them.
std::string start_up_questions(bool ask_identity);

// The answers picked out of the bytes a terminal sent back. Everything that is
// not an answer is kept in `typed`, in order: keys typed meanwhile. A version
// or device attributes answer that is cut off or malformed is dropped up to
// the byte that broke it (no key begins that way); the first answer of each
// kind counts.
struct TerminalAnswers {
  TerminalIdentity identity;
  std::vector<std::pair<int, int>> positions;  // cursor position reports: row, column
  std::string typed;
};
TerminalAnswers parse_terminal_answers(std::string_view bytes);

// Whether the terminal that answered is one known to render 24-bit colour:
// decided by the version answer where it names a known terminal, else by the
// device attributes.
bool renders_24_bit_colour(const TerminalIdentity& identity);

// The environment's colour depth, raised to 24-bit where the terminal's
// answers show it renders that; the answers never lower it.
ColourMode colour_mode_for(ColourMode from_environment, const TerminalIdentity& identity);

// The features to draw with: those of the terminal whose version answer came
// back, where it names a known one (it is the terminal that reads the bytes,
// also at the far end of an ssh session), else the environment's.
TerminalFeatures features_for(const TerminalFeatures& from_environment,
                              const TerminalIdentity& identity);

// The Linux console's own palette sequences (ESC ] P n rrggbb, ESC ] R): its
// 16 colours in ANSI order set to the PC's colours, so that the 16 ANSI
// colours show the PC's exactly (brown instead of dark yellow), and the reset
// to the console's own palette.
inline constexpr std::string_view kLinuxConsolePalette =
    "\x1b]P0000000\x1b]P1AA0000\x1b]P200AA00\x1b]P3AA5500"
    "\x1b]P40000AA\x1b]P5AA00AA\x1b]P600AAAA\x1b]P7AAAAAA"
    "\x1b]P8555555\x1b]P9FF5555\x1b]PA55FF55\x1b]PBFFFF55"
    "\x1b]PC5555FF\x1b]PDFF55FF\x1b]PE55FFFF\x1b]PFFFFFFF";
inline constexpr std::string_view kLinuxConsolePaletteReset = "\x1b]R";

}  // namespace platform
