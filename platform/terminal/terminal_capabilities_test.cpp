#include "terminal_capabilities.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace platform {
namespace {

struct Case {
  std::map<std::string, std::string, std::less<>> env;
  ColourMode mode;
};

TEST(TerminalCapabilities, ColourModeFromTheEnvironment) {
  using enum ColourMode;
  const std::vector<Case> cases = {
      {{{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}}, true_colour},
      {{{"TERM", "xterm"}, {"COLORTERM", "24bit"}}, true_colour},
      {{{"TERM", "xterm-direct"}}, true_colour},
      {{{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(379)"}}, true_colour},
      {{{"TERM", "xterm-256color"}, {"VTE_VERSION", "7200"}}, true_colour},
      {{{"TERM", "xterm-256color"}, {"VTE_VERSION", "3405"}}, palette_256},
      {{{"TERM", "xterm-kitty"}}, true_colour},
      {{{"TERM", "xterm-256color"}, {"KITTY_WINDOW_ID", "1"}}, true_colour},
      {{{"TERM", "alacritty"}}, true_colour},
      {{{"TERM", "xterm-256color"}, {"KONSOLE_VERSION", "230804"}}, true_colour},
      {{{"TERM", "xterm-256color"}, {"WT_SESSION", "1f2e"}}, true_colour},
      {{{"TERM", "xterm-256color"}, {"TERM_PROGRAM", "iTerm.app"}}, true_colour},
      {{{"TERM", "xterm-256color"}, {"TERM_PROGRAM", "Apple_Terminal"}}, palette_256},
      {{{"TERM", "st-256color"}}, true_colour},
      {{{"TERM", "tmux-256color"}}, true_colour},
      {{{"TERM", "screen-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, true_colour},
      // GNU screen: the outer terminal's variables do not count.
      {{{"TERM", "screen-256color"}, {"XTERM_VERSION", "XTerm(379)"}}, palette_256},
      {{{"TERM", "screen"}}, palette_16},
      {{{"TERM", "linux"}, {"XTERM_VERSION", "XTerm(379)"}}, palette_16},
      {{{"TERM", "rxvt-unicode-256color"}}, palette_256},
      {{{"TERM", "xterm"}, {"XTERM_VERSION", ""}}, palette_16},
      {{{"TERM", "xterm"}}, palette_16},
      {{}, palette_16},
  };
  for (const Case& c : cases) {
    const auto lookup = [&c](std::string_view name) -> const char* {
      auto found = c.env.find(name);
      return found == c.env.end() ? nullptr : found->second.c_str();
    };
    std::string shown;
    for (const auto& [name, value] : c.env) shown += name + "=" + value + " ";
    EXPECT_EQ(detect_colour_mode(lookup), c.mode) << shown;
  }
}

TEST(TerminalCapabilities, TerminalTypesThatCannotShowTheScreen) {
  for (const char* term : {static_cast<const char*>(nullptr), "", "dumb", "unknown"}) {
    EXPECT_TRUE(terminal_type_unusable(term)) << (term ? term : "(unset)");
  }
  for (const char* term : {"xterm", "linux", "vt100", "screen"}) {
    EXPECT_FALSE(terminal_type_unusable(term)) << term;
  }
}

}  // namespace
}  // namespace platform
