#include "terminal_capabilities.h"

#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace platform {

namespace {

bool set(const char* value) { return value && *value; }

}  // namespace

ColourMode detect_colour_mode(const EnvironmentLookup& env) {
  const std::string_view term = set(env("TERM")) ? env("TERM") : "";
  const std::string_view colour_term = set(env("COLORTERM")) ? env("COLORTERM") : "";
  if (colour_term == "truecolor" || colour_term == "24bit") return ColourMode::true_colour;
  // The Linux console approximates 24-bit colours poorly; its 16 are exact.
  if (is_linux_console(env("TERM"))) return ColourMode::palette_16;
  // Terminal types named *-direct describe terminals with direct (24-bit) colour.
  if (term.ends_with("-direct")) return ColourMode::true_colour;
  // tmux passes 24-bit colour on, or brings it down to what the terminal
  // outside can show.
  if (term.starts_with("tmux") || set(env("TMUX"))) return ColourMode::true_colour;
  for (std::string_view name : {"xterm-kitty", "alacritty", "foot", "foot-extra", "wezterm",
                                "xterm-ghostty", "contour", "st-256color", "iterm2"}) {
    if (term == name) return ColourMode::true_colour;
  }
  // GNU screen keeps the variables of the terminal it runs in, but not
  // necessarily its colours.
  const bool inside_screen = term.starts_with("screen");
  if (!inside_screen) {
    // Variables the common 24-bit terminals set in the shells they start.
    for (std::string_view name : {"XTERM_VERSION", "KITTY_WINDOW_ID", "ALACRITTY_WINDOW_ID",
                                  "ALACRITTY_SOCKET", "KONSOLE_VERSION", "WT_SESSION",
                                  "WEZTERM_EXECUTABLE", "GHOSTTY_RESOURCES_DIR"}) {
      if (set(env(name))) return ColourMode::true_colour;
    }
    // VTE (GNOME Terminal, Tilix, Terminator ...) has 24-bit colour since 0.36.
    if (const char* vte = env("VTE_VERSION"); set(vte) && std::atoi(vte) >= 3600) {
      return ColourMode::true_colour;
    }
    const std::string_view program = set(env("TERM_PROGRAM")) ? env("TERM_PROGRAM") : "";
    for (std::string_view name : {"iTerm.app", "WezTerm", "vscode", "Hyper", "ghostty", "tmux"}) {
      if (program == name) return ColourMode::true_colour;
    }
  }
  if (term.find("256color") != std::string_view::npos) return ColourMode::palette_256;
  return ColourMode::palette_16;
}

namespace {

bool starts_with_any(std::string_view text, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view prefix : prefixes) {
    if (text.starts_with(prefix)) return true;
  }
  return false;
}

// Whether the terminal fills erased cells and rows scrolled in with the
// current background colour (terminfo's bce).
bool erases_in_background_colour(std::string_view term, const EnvironmentLookup& env) {
  // tmux does inside its panes, whatever the terminal outside does; GNU
  // screen does not unless told to.
  if (term.starts_with("tmux") || set(env("TMUX"))) return true;
  if (term.starts_with("screen")) return false;
  // kitty fills them with its default background, also where TERM claims
  // an xterm; of Ghostty, whose entry is not among the system's, nothing is
  // known.
  if (term == "xterm-kitty" || set(env("KITTY_WINDOW_ID")) || term == "xterm-ghostty") return false;
  return starts_with_any(term, {"xterm", "rxvt", "st-", "linux", "vte", "gnome", "konsole",
                                "alacritty", "foot", "putty", "mintty", "ms-terminal", "iterm2"}) ||
         term == "st" || term == "stterm" || term.starts_with("stterm-");
}

// Whether the terminal repeats the glyph just written with CSI n b
// (terminfo's rep). Other terminals call themselves xterm too: only xterm
// itself, announced by its variable, counts.
bool repeats_glyphs(std::string_view term, const EnvironmentLookup& env) {
  if (term.starts_with("tmux") || set(env("TMUX"))) return true;
  if (term.starts_with("screen")) return false;
  if (term == "xterm-kitty" || set(env("KITTY_WINDOW_ID"))) return true;
  for (std::string_view name : {"vte", "vte-256color", "vte-direct", "vte-2018", "mintty",
                                "ms-terminal", "putty", "putty-256color"}) {
    if (term == name) return true;
  }
  if (starts_with_any(term, {"foot", "alacritty"})) return true;
  if (set(env("ALACRITTY_WINDOW_ID")) || set(env("ALACRITTY_SOCKET")) || set(env("WT_SESSION"))) {
    return true;
  }
  // VTE repeats since 0.52.
  if (const char* vte = env("VTE_VERSION"); set(vte) && std::atoi(vte) >= 5200) return true;
  return term.starts_with("xterm") && set(env("XTERM_VERSION"));
}

// Whether the terminal deletes and inserts cells within a row (CSI n P and
// CSI n @, terminfo's dch and ich), as the terminals of today all do; of a
// terminal of unknown kind, or a VT100, that is not known.
bool shifts_cells(std::string_view term, const EnvironmentLookup& env) {
  if (set(env("TMUX"))) return true;
  return starts_with_any(term, {"xterm", "rxvt", "st-", "linux", "vte", "gnome", "konsole",
                                "alacritty", "foot", "putty", "mintty", "ms-terminal", "iterm2",
                                "tmux", "screen", "wezterm", "contour", "kitty"}) ||
         term == "st" || term == "stterm" || term.starts_with("stterm-");
}

}  // namespace

TerminalFeatures detect_terminal_features(const EnvironmentLookup& env) {
  const std::string_view term = set(env("TERM")) ? env("TERM") : "";
  TerminalFeatures features;
  features.background_colour_erase = erases_in_background_colour(term, env);
  features.repeat = repeats_glyphs(term, env);
  features.shift_cells = shifts_cells(term, env);
  return features;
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

constexpr char kEsc = '\x1b';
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

// xterm's first patch with direct (24-bit) colour.
constexpr int kXtermDirectColourPatch = 331;

// What the version answer decides: true or false for a terminal it names,
// nothing for an unknown one.
std::optional<bool> colour_from_version(std::string_view text) {
  if (names(text, "XTerm")) {
    // XTerm(patch): direct colour from that patch on.
    int patch = 0;
    if (text.size() > 5 && text[5] == '(') {
      for (std::size_t at = 6; at < text.size() && is_digit(text[at]); ++at) {
        add_digit(patch, text[at]);
      }
    }
    return patch >= kXtermDirectColourPatch;
  }
  for (std::string_view known :
       {"VTE", "kitty", "foot", "WezTerm", "iTerm2", "tmux", "Konsole", "contour", "ghostty",
        "mintty", "alacritty", "Windows Terminal"}) {
    if (names(text, known)) return true;
  }
  return std::nullopt;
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

bool renders_24_bit_colour(const TerminalIdentity& identity) {
  if (identity.version_text) {
    if (std::optional<bool> decided = colour_from_version(*identity.version_text)) return *decided;
  }
  return identity.attributes && colour_from_attributes(*identity.attributes);
}

ColourMode colour_mode_for(ColourMode from_environment, const TerminalIdentity& identity) {
  return renders_24_bit_colour(identity) ? ColourMode::true_colour : from_environment;
}

}  // namespace platform
