#include "terminal_capabilities.h"

#include <cctype>
#include <cstdlib>
#include <algorithm>
#include <iterator>
#include <string>

#include "terminal_sequences.h"

namespace platform {

namespace {

bool set(const char* value) { return value && *value; }

// shift_cells: CSI n P and CSI n @ (terminfo's dch and ich), only where the
// terminal's terminfo has both (or it was tried).
constexpr TerminalFeatures kSafe{};
constexpr TerminalFeatures kErases{.background_colour_erase = true};
constexpr TerminalFeatures kErasesAndShifts{.background_colour_erase = true, .shift_cells = true};
constexpr TerminalFeatures kErasesRepeatsAndShifts{.background_colour_erase = true,
                                                   .repeat = Repeats::any,
                                                   .shift_cells = true};

constexpr KnownTerminal kKnownTerminals[] = {
    {.name = "Linux console",
     .terms = "linux linux-*",
     .colours = ColourDepth::sixteen,
     .features = {.background_colour_erase = true, .bright = BrightColours::bold,
                  .shift_cells = true},
     .evidence = "terminfo linux: bce, dch, ich, no rep, indn or rin; console_codes(4) and the kernel's "
                 "vt.c: no CSI S, T or b, SGR 90-97 set bold and a later 30-37 keeps it; "
                 "24-bit colours are brought down to 16 by the kernel's own rule, not the "
                 "palette set with ESC ] P"},
    {.name = "tmux",
     .terms = "tmux tmux-*",
     .variables = "TMUX TERM_PROGRAM=tmux",
     .answer = "tmux",
     .colours = ColourDepth::direct,
     .features = {.background_colour_erase = true, .repeat = Repeats::ascii,
                  .scroll_up_down = true, .shift_cells = true},
     .evidence = "tried, tmux 3.3a: CSI n b repeats only an ASCII glyph (a then CSI 5 b gives "
                 "aaaaaa, U+2500 then CSI 5 b one U+2500), CSI n S scrolls, erases take the "
                 "current background in its panes, 38;2 is kept as RGB; terminfo "
                 "tmux-256color: indn, rin, dch, ich, no rep"},
    // Inside GNU screen the variables of the terminal outside do not count.
    {.name = "GNU screen",
     .terms = "screen screen-* screen.*",
     .colours = ColourDepth::term_only,
     .features = {.scroll_up_down = true, .shift_cells = true},
     .evidence = "tried, screen 4.09.00: CSI n b repeats nothing, CSI n S scrolls, erases fill "
                 "with its default background, 38;2 colours are dropped (COLORTERM=truecolor "
                 "stays from the terminal outside); terminfo screen: indn, rin, dch, ich, no bce, no rep"},
    {.name = "kitty",
     .terms = "xterm-kitty",
     .variables = "KITTY_WINDOW_ID",
     .answer = "kitty",
     .colours = ColourDepth::direct,
     .features = {.repeat = Repeats::any, .shift_cells = true},
     .evidence = "terminfo xterm-kitty: rep, dch, ich, Tc, no bce; tried: erases fill with its default "
                 "background, also where TERM names an xterm"},
    {.name = "Ghostty",
     .terms = "xterm-ghostty",
     .variables = "GHOSTTY_RESOURCES_DIR TERM_PROGRAM=ghostty",
     .answer = "ghostty",
     .colours = ColourDepth::direct,
     .evidence = "24-bit colour as it announces; its terminfo entry is not among the "
                 "system's, so nothing else is assumed"},
    {.name = "foot",
     .terms = "foot foot-*",
     .answer = "foot",
     .colours = ColourDepth::direct,
     .features = kErasesRepeatsAndShifts,
     .evidence = "terminfo foot: bce, rep, dch, ich, Tc"},
    {.name = "Alacritty",
     .terms = "alacritty alacritty-*",
     .variables = "ALACRITTY_WINDOW_ID ALACRITTY_SOCKET",
     .answer = "alacritty",
     .colours = ColourDepth::direct,
     .features = kErasesRepeatsAndShifts,
     .evidence = "terminfo alacritty: bce, rep, dch, ich, Tc"},
    {.name = "WezTerm",
     .terms = "wezterm",
     .variables = "WEZTERM_EXECUTABLE TERM_PROGRAM=WezTerm",
     .answer = "WezTerm",
     .colours = ColourDepth::direct,
     .evidence = "24-bit colour as its documentation says; nothing else assumed"},
    {.name = "Windows Terminal",
     .terms = "ms-terminal",
     .variables = "WT_SESSION",
     .answer = "Windows Terminal",
     .colours = ColourDepth::direct,
     .features = kErasesRepeatsAndShifts,
     .evidence = "terminfo ms-terminal: bce, rep, dch, ich; 24-bit colour"},
    {.name = "Konsole",
     .terms = "konsole konsole-*",
     .variables = "KONSOLE_VERSION",
     .answer = "Konsole",
     .colours = ColourDepth::direct,
     .features = kErases,
     .evidence = "terminfo konsole: bce, dch but no ich, no rep; 24-bit colour since KDE 4"},
    {.name = "VTE 0.52 or later",
     .terms = "vte vte-256color vte-direct vte-2018",
     .variables = "VTE_VERSION>=5200",
     .answer = "VTE",
     .colours = ColourDepth::direct,
     .features = kErasesRepeatsAndShifts,
     .evidence = "terminfo vte-2018: bce, rep, dch, ich (REP since 0.52); 24-bit colour since 0.36"},
    {.name = "VTE 0.36 to 0.51",
     .variables = "VTE_VERSION>=3600",
     .colours = ColourDepth::direct,
     .features = kErasesAndShifts,
     .evidence = "terminfo vte: dch, ich; 24-bit colour since 0.36, REP only since 0.52"},
    {.name = "VTE before 0.36",
     .variables = "VTE_VERSION",
     .features = kErasesAndShifts,
     .evidence = "terminfo vte: bce, dch, ich"},
    {.name = "xterm",
     .terms = "xterm xterm-*",
     .variables = "XTERM_VERSION",
     .term_and_variable = true,
     .answer = "XTerm",
     .answer_direct_from = 331,
     .colours = ColourDepth::direct,
     .features = {.background_colour_erase = true, .repeat = Repeats::any,
                  .scroll_up_down = true, .shift_cells = true},
     .evidence = "terminfo xterm-256color: bce, rep, indn, rin, dch, ich; direct colour from patch 331"},
    {.name = "mintty",
     .terms = "mintty mintty-*",
     .answer = "mintty",
     .colours = ColourDepth::direct,
     .features = kErasesRepeatsAndShifts,
     .evidence = "terminfo mintty: bce, rep, dch, ich; 24-bit colour"},
    {.name = "PuTTY",
     .terms = "putty putty-*",
     .features = {.background_colour_erase = true, .repeat = Repeats::any},
     .evidence = "terminfo putty: bce, rep, dch but no ich"},
    {.name = "iTerm2",
     .terms = "iterm2 iterm2-*",
     .variables = "TERM_PROGRAM=iTerm.app",
     .answer = "iTerm2",
     .colours = ColourDepth::direct,
     .features = kErasesAndShifts,
     .evidence = "terminfo iterm2: bce, dch, ich; 24-bit colour"},
    {.name = "contour",
     .terms = "contour contour-*",
     .answer = "contour",
     .colours = ColourDepth::direct,
     .evidence = "24-bit colour as it announces; nothing else assumed"},
    {.name = "VS Code, Hyper",
     .variables = "TERM_PROGRAM=vscode TERM_PROGRAM=Hyper",
     .colours = ColourDepth::direct,
     .evidence = "24-bit colour (xterm.js); nothing else assumed"},
    {.name = "st",
     .terms = "st-256color stterm-256color",
     .colours = ColourDepth::direct,
     .features = kErasesAndShifts,
     .evidence = "terminfo st-256color: bce, dch, ich; 24-bit colour"},
    {.name = "st, 16 colours",
     .terms = "st st-* stterm stterm-*",
     .features = kErasesAndShifts,
     .evidence = "terminfo st: bce, dch, ich"},
    // 38;2 shows exactly in 9.30, but neither its variables nor its device
    // attributes (CSI > 85 ; 95 ; 0 c, the same in older versions, which do
    // not) tell that version apart.
    {.name = "rxvt-unicode",
     .terms = "rxvt-unicode rxvt-unicode-*",
     .features = {.background_colour_erase = true, .scroll_up_down = true, .shift_cells = true},
     .evidence = "terminfo rxvt-unicode-256color: bce, indn, rin, dch, ich, no rep; tried, 9.30: 38;2 "
                 "exact"},
    {.name = "xterm-compatible",
     .terms = "xterm xterm-* rxvt rxvt-* gnome gnome-* vte-* ms-terminal-*",
     .features = kErasesAndShifts,
     .evidence = "terminfo xterm-256color: bce, dch, ich (VT102's); of a terminal that only takes xterm's name "
                 "nothing more is assumed"},
    {.name = "unknown",
     .features = kSafe,
     .evidence = "the safe row: no REP, no CSI S or T, erases only in the default background"},
};

// Whether `term` is one of the blank-separated `patterns`.
bool term_matches(std::string_view term, std::string_view patterns) {
  if (term.empty()) return false;
  while (!patterns.empty()) {
    const std::size_t blank = patterns.find(' ');
    const std::string_view pattern = patterns.substr(0, blank);
    patterns = blank == std::string_view::npos ? std::string_view{} : patterns.substr(blank + 1);
    if (pattern.ends_with('*') ? term.starts_with(pattern.substr(0, pattern.size() - 1))
                               : term == pattern) {
      return true;
    }
  }
  return false;
}

// Whether one of the blank-separated variable conditions holds.
bool variable_matches(const EnvironmentLookup& env, std::string_view conditions) {
  while (!conditions.empty()) {
    const std::size_t blank = conditions.find(' ');
    const std::string_view condition = conditions.substr(0, blank);
    conditions = blank == std::string_view::npos ? std::string_view{} : conditions.substr(blank + 1);
    const std::size_t at_least = condition.find(">=");
    const std::size_t equals = condition.find('=');
    const std::string name(condition.substr(0, std::min(at_least, equals)));
    const char* value = env(name);
    if (!set(value)) continue;
    if (at_least != std::string_view::npos) {
      if (std::atoi(value) >= std::atoi(std::string(condition.substr(at_least + 2)).c_str())) {
        return true;
      }
    } else if (equals == std::string_view::npos || value == condition.substr(equals + 1)) {
      return true;
    }
  }
  return false;
}

bool recognised(const KnownTerminal& row, std::string_view term, const EnvironmentLookup& env) {
  const bool by_term = term_matches(term, row.terms);
  const bool by_variable = variable_matches(env, row.variables);
  return row.term_and_variable ? by_term && by_variable : by_term || by_variable;
}

}  // namespace

std::span<const KnownTerminal> known_terminals() { return kKnownTerminals; }

const KnownTerminal& identify_terminal(const EnvironmentLookup& env) {
  const std::string_view term = set(env("TERM")) ? env("TERM") : "";
  for (const KnownTerminal& row : known_terminals().first(std::size(kKnownTerminals) - 1)) {
    if (recognised(row, term, env)) return row;
  }
  return known_terminals().back();
}

ColourMode detect_colour_mode(const EnvironmentLookup& env) {
  const KnownTerminal& row = identify_terminal(env);
  if (row.colours == ColourDepth::sixteen) return ColourMode::palette_16;
  const std::string_view term = set(env("TERM")) ? env("TERM") : "";
  const std::string_view colour_term = set(env("COLORTERM")) ? env("COLORTERM") : "";
  // Terminal types named *-direct describe terminals with direct colour.
  const bool colour_term_24_bit =
      row.colours != ColourDepth::term_only && (colour_term == "truecolor" || colour_term == "24bit");
  if (colour_term_24_bit || term.ends_with("-direct") || row.colours == ColourDepth::direct) {
    return ColourMode::true_colour;
  }
  if (term.find("256color") != std::string_view::npos) return ColourMode::palette_256;
  return ColourMode::palette_16;
}

TerminalFeatures detect_terminal_features(const EnvironmentLookup& env) {
  return identify_terminal(env).features;
}

bool terminal_type_unusable(const char* term) {
  const std::string_view name = term ? term : "";
  return name.empty() || name == "dumb" || name == "unknown";
}

bool is_linux_console(const char* term) {
  const std::string_view name = term ? term : "";
  return name == "linux" || name.starts_with("linux-");
}

std::string start_up_questions(bool ask_identity) {
  std::string questions = ask_identity ? "\x1b[>q\x1b[>c" : "";
  return questions + "\x1b[6n\xc3\xa9\x1b[6n";
}

namespace {

// Longest version text kept; the rest of a longer one is read past.
constexpr std::size_t kMostVersionText = 128;
// Numbers in answers are cut off here, so that no digit string overflows.
constexpr int kNumberCap = 1'000'000;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

void add_digit(int& number, char digit) {
  if (number < kNumberCap) number = number * 10 + (digit - '0');
}

// The parts of a version answer after DCS > |: the text up to ST, read past
// as a terminal reads past a control string. Returns where parsing goes on:
// after the ST, or at an ESC that begins another sequence (or the end), the
// answer then dropped. A text with bytes other than printable ASCII counts
// as no answer.
std::size_t take_version(std::string_view bytes, std::size_t at, TerminalAnswers& answers) {
  std::string text;
  bool printable = true;
  for (; at < bytes.size(); ++at) {
    const char c = bytes[at];
    if (c == kEsc) {
      if (at + 1 == bytes.size()) return at + 1;  // cut off inside its ST
      if (bytes[at + 1] != '\\') return at;
      if (printable && !answers.identity.version_text) {
        answers.identity.version_text = std::move(text);
      }
      return at + 2;
    }
    if (c < 0x20 || c > 0x7e) printable = false;
    if (text.size() < kMostVersionText) text += c;
  }
  return at;
}

// The parts of a device attributes answer after CSI >: numbers and
// semicolons up to the final c.
std::size_t take_attributes(std::string_view bytes, std::size_t at, TerminalAnswers& answers) {
  int numbers[2] = {0, 0};
  std::size_t index = 0;
  while (at < bytes.size()) {
    const char c = bytes[at];
    if (is_digit(c)) {
      if (index < 2) add_digit(numbers[index], c);
    } else if (c == ';') {
      ++index;
    } else if (c == 'c') {
      if (!answers.identity.attributes) {
        answers.identity.attributes = TerminalIdentity::Attributes{numbers[0], numbers[1]};
      }
      return at + 1;
    } else if (c >= 0x40 && c <= 0x7e) {
      return at + 1;  // an answer of another kind: dropped whole
    } else {
      return at;
    }
    ++at;
  }
  return at;
}

bool starts_with_at(std::string_view bytes, std::size_t at, std::string_view prefix) {
  return bytes.substr(at, prefix.size()) == prefix;
}

// A cursor position report CSI row ; column R at `at` (the ESC): its end, or
// 0 when there is none there.
std::size_t take_position(std::string_view bytes, std::size_t at, TerminalAnswers& answers) {
  if (!starts_with_at(bytes, at, "\x1b[")) return 0;
  int numbers[2] = {0, 0};
  int index = 0;
  std::size_t i = at + 2;
  for (; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (is_digit(c)) {
      add_digit(numbers[index], c);
    } else if (c == ';' && index == 0) {
      index = 1;
    } else {
      break;
    }
  }
  if (i < bytes.size() && bytes[i] == 'R' && index == 1) {
    answers.positions.emplace_back(numbers[0], numbers[1]);
    return i + 1;
  }
  return 0;
}

}  // namespace

TerminalAnswers parse_terminal_answers(std::string_view bytes) {
  TerminalAnswers answers;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes[at] != kEsc) {
      answers.typed += bytes[at++];
      continue;
    }
    if (starts_with_at(bytes, at, "\x1bP>|")) {
      at = take_version(bytes, at + 4, answers);
    } else if (bytes.size() - at >= 2 &&
               std::string_view("\x1bP>").starts_with(bytes.substr(at))) {
      // A version answer cut off at its start (Alt+P, the same bytes, is no
      // key of the programs).
      at = bytes.size();
    } else if (starts_with_at(bytes, at, "\x1b[>")) {
      at = take_attributes(bytes, at + 3, answers);
    } else if (std::size_t end = take_position(bytes, at, answers); end != 0) {
      at = end;
    } else {
      answers.typed += bytes[at++];
    }
  }
  return answers;
}

namespace {

// Whether `text` begins with the terminal name `name` (in any case), followed
// by its version in parentheses or after a blank, or by nothing.
bool names(std::string_view text, std::string_view name) {
  if (text.size() < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(name[i]))) {
      return false;
    }
  }
  return text.size() == name.size() || text[name.size()] == '(' || text[name.size()] == ' ';
}

// xterm's first patch with direct (24-bit) colour, also in its device
// attributes.
constexpr int kXtermDirectColourPatch = 331;

// What the version answer decides: true or false for a terminal it names,
// nothing for an unknown one.
std::optional<bool> colour_from_version(std::string_view text) {
  const KnownTerminal* row = terminal_answering(text);
  if (!row) return std::nullopt;
  if (row->colours != ColourDepth::direct) return false;
  // name(version): the version in parentheses, as xterm gives its patch.
  int version = 0;
  if (text.size() > row->answer.size() && text[row->answer.size()] == '(') {
    for (std::size_t at = row->answer.size() + 1; at < text.size() && is_digit(text[at]); ++at) {
      add_digit(version, text[at]);
    }
  }
  return version >= row->answer_direct_from;
}

bool colour_from_attributes(const TerminalIdentity::Attributes& attributes) {
  switch (attributes.type) {
    case 84:  // 'T': tmux, which passes 24-bit colour on or brings it down
      return true;
    case 1:
      // VTE (from 0.36, which has 24-bit colour) and the terminals that
      // answer as it does give their version here; others a small number.
      return attributes.version >= 3600;
    case 0:
    case 41:
    case 61:
    case 64:
    case 65:
      // The VT100 ... VT525 levels xterm answers as, with its patch number
      // (and VTE's later answers, with its version).
      return attributes.version >= kXtermDirectColourPatch;
    default:
      // GNU screen (83) and the rest.
      return false;
  }
}

}  // namespace

const KnownTerminal* terminal_answering(std::string_view version_text) {
  for (const KnownTerminal& row : known_terminals()) {
    if (!row.answer.empty() && names(version_text, row.answer)) return &row;
  }
  return nullptr;
}

bool renders_24_bit_colour(const TerminalIdentity& identity) {
  if (identity.version_text) {
    if (std::optional<bool> decided = colour_from_version(*identity.version_text)) return *decided;
  }
  return identity.attributes && colour_from_attributes(*identity.attributes);
}

TerminalFeatures features_for(const TerminalFeatures& from_environment,
                              const TerminalIdentity& identity) {
  const KnownTerminal* row = identity.version_text ? terminal_answering(*identity.version_text) : nullptr;
  return row ? row->features : from_environment;
}

ColourMode colour_mode_for(ColourMode from_environment, const TerminalIdentity& identity) {
  return renders_24_bit_colour(identity) ? ColourMode::true_colour : from_environment;
}

}  // namespace platform
