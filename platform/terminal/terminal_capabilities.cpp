#include "terminal_capabilities.h"

#include <cstdlib>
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
  if (term == "linux") return ColourMode::palette_16;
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

bool terminal_type_unusable(const char* term) {
  const std::string_view name = term ? term : "";
  return name.empty() || name == "dumb" || name == "unknown";
}

}  // namespace platform
