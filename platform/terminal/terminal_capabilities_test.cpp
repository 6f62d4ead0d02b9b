#include "terminal_capabilities.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "screen.h"

namespace platform {
namespace {

struct Case {
  // The transparent std::less<> lets find take the string_view a lookup receives without building
  // a std::string first.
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
      // GNU screen 4 drops 24-bit colours; COLORTERM came from outside.
      {{{"TERM", "screen-256color"}, {"COLORTERM", "truecolor"}}, palette_256},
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

using Environment = std::map<std::string, std::string, std::less<>>;

// The lookup keeps a reference to the map, not a copy: the map must outlive it. The loops below
// meet this because their env is bound to an element of the table.
EnvironmentLookup lookup_in(const Environment& env) {
  return [&env](std::string_view name) -> const char* {
    auto found = env.find(name);
    return found == env.end() ? nullptr : found->second.c_str();
  };
}

std::string shown(const Environment& env) {
  std::string text;
  for (const auto& [name, value] : env) text += name + "=" + value + " ";
  return text;
}

// Erasing in the current background colour where terminfo says bce (tmux
// does it in its panes although its entry does not say so); kitty and GNU
// screen erase in their default background.
TEST(TerminalCapabilities, BackgroundColourEraseFromTheEnvironment) {
  // The rows with several variables fix which one wins. KITTY_WINDOW_ID turns the erase off for
  // xterm-256color, but with TMUX set as well the result is true, since tmux then does the drawing
  // and kitty is only the terminal around it.
  const std::vector<std::pair<Environment, bool>> cases = {
      {{{"TERM", "xterm-256color"}}, true},
      {{{"TERM", "xterm"}, {"XTERM_VERSION", "XTerm(379)"}}, true},
      {{{"TERM", "rxvt-unicode-256color"}}, true},
      {{{"TERM", "st-256color"}}, true},
      {{{"TERM", "linux"}}, true},
      {{{"TERM", "vte-256color"}}, true},
      {{{"TERM", "konsole"}}, true},
      {{{"TERM", "alacritty"}}, true},
      {{{"TERM", "foot"}}, true},
      {{{"TERM", "tmux-256color"}}, true},
      {{{"TERM", "screen-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, true},
      {{{"TERM", "screen-256color"}, {"KITTY_WINDOW_ID", "1"}, {"TMUX", "/tmp/t,1,0"}}, true},
      {{{"TERM", "screen"}}, false},
      {{{"TERM", "xterm-kitty"}}, false},
      {{{"TERM", "xterm-256color"}, {"KITTY_WINDOW_ID", "1"}}, false},
      {{{"TERM", "xterm-ghostty"}}, false},
      {{{"TERM", "vt100"}}, false},
      {{}, false},
  };
  for (const auto& [env, expected] : cases) {
    EXPECT_EQ(detect_terminal_features(lookup_in(env)).background_colour_erase, expected) << shown(env);
  }
}

// REP where terminfo says rep, and in tmux only for ASCII, as tmux repeats;
// not on the Linux console, in GNU screen, or where a terminal of unknown
// kind calls itself an xterm.
TEST(TerminalCapabilities, RepeatFromTheEnvironment) {
  using enum Repeats;
  const std::vector<std::pair<Environment, Repeats>> cases = {
      {{{"TERM", "xterm-256color"}, {"XTERM_VERSION", "XTerm(379)"}}, any},
      {{{"TERM", "xterm-kitty"}}, any},
      {{{"TERM", "xterm-256color"}, {"KITTY_WINDOW_ID", "1"}}, any},
      {{{"TERM", "xterm-256color"}, {"VTE_VERSION", "7200"}}, any},
      {{{"TERM", "xterm-256color"}, {"VTE_VERSION", "5000"}}, none},
      {{{"TERM", "foot"}}, any},
      {{{"TERM", "alacritty"}}, any},
      {{{"TERM", "xterm-256color"}, {"WT_SESSION", "1f2e"}}, any},
      {{{"TERM", "tmux-256color"}}, ascii},
      {{{"TERM", "screen-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, ascii},
      {{{"TERM", "screen"}, {"TERM_PROGRAM", "tmux"}}, ascii},
      {{{"TERM", "screen-256color"}, {"XTERM_VERSION", "XTerm(379)"}}, none},
      {{{"TERM", "linux"}}, none},
      {{{"TERM", "rxvt-unicode-256color"}}, none},
      {{{"TERM", "st-256color"}}, none},
      {{{"TERM", "xterm-256color"}, {"KONSOLE_VERSION", "230804"}}, none},
      {{{"TERM", "xterm-256color"}}, none},
      {{}, none},
  };
  for (const auto& [env, expected] : cases) {
    EXPECT_EQ(detect_terminal_features(lookup_in(env)).repeat, expected) << shown(env);
  }
}

// The row each terminal is found in, and what sets its rows apart: the Linux
// console has no CSI S or T and reads bright colours as bold; the terminals
// tried or whose terminfo says indn and rin scroll with them; an unknown
// terminal gets the safe row.
TEST(TerminalCapabilities, EachTerminalHasItsRow) {
  struct RowCase {
    Environment env;
    std::string_view row;
    bool scrolls_up_down;
  };
  const std::vector<RowCase> cases = {
      {{{"TERM", "linux"}, {"COLORTERM", "truecolor"}}, "Linux console", false},
      {{{"TERM", "tmux-256color"}}, "tmux", true},
      {{{"TERM", "screen.xterm-256color"}, {"KITTY_WINDOW_ID", "1"}}, "GNU screen", true},
      {{{"TERM", "xterm-256color"}, {"XTERM_VERSION", "XTerm(379)"}}, "xterm", true},
      {{{"TERM", "rxvt-unicode-256color"}}, "rxvt-unicode", true},
      {{{"TERM", "xterm-256color"}, {"VTE_VERSION", "7200"}}, "VTE 0.52 or later", false},
      {{{"TERM", "xterm-256color"}, {"VTE_VERSION", "4000"}}, "VTE 0.36 to 0.51", false},
      {{{"TERM", "xterm-256color"}}, "xterm-compatible", false},
      {{{"TERM", "vt100"}}, "unknown", false},
      {{}, "unknown", false},
  };
  for (const RowCase& c : cases) {
    const KnownTerminal& row = identify_terminal(lookup_in(c.env));
    EXPECT_EQ(row.name, c.row) << shown(c.env);
    EXPECT_EQ(row.features.scroll_up_down, c.scrolls_up_down) << shown(c.env);
    EXPECT_EQ(row.features.bright == BrightColours::bold, c.row == "Linux console") << shown(c.env);
  }
  EXPECT_EQ(known_terminals().back().features, TerminalFeatures{});
  for (const KnownTerminal& row : known_terminals()) EXPECT_FALSE(row.evidence.empty()) << row.name;
  // The console shows its own 16 colours, whatever COLORTERM says.
  EXPECT_EQ(detect_colour_mode(lookup_in(cases[0].env)), ColourMode::palette_16);
  // Found by the version answer too.
  ASSERT_NE(terminal_answering("tmux 3.3a"), nullptr);
  EXPECT_EQ(terminal_answering("tmux 3.3a")->features.repeat, Repeats::ascii);
  EXPECT_EQ(terminal_answering("kitty(0.35.2)")->name, "kitty");
  EXPECT_EQ(terminal_answering("unheard-of 1.0"), nullptr);
  // Over ssh TERM may name any xterm; the answer names the terminal itself.
  const TerminalFeatures xterm_like = identify_terminal(lookup_in(cases[7].env)).features;
  EXPECT_EQ(features_for(xterm_like, TerminalIdentity{"kitty(0.35.2)", {}}),
            terminal_answering("kitty(0.35.2)")->features);
  EXPECT_FALSE(features_for(xterm_like, TerminalIdentity{"kitty(0.35.2)", {}}).background_colour_erase);
  EXPECT_EQ(features_for(xterm_like, TerminalIdentity{"unheard-of 1.0", {}}), xterm_like);
  EXPECT_EQ(features_for(xterm_like, TerminalIdentity{}), xterm_like);
}

// Deleting and inserting cells where the terminal's row says it does both;
// not for Konsole (its terminfo has no ich), a VT100 or a terminal of
// unknown kind.
TEST(TerminalCapabilities, CellShiftsFromTheEnvironment) {
  const std::vector<std::pair<Environment, bool>> cases = {
      {{{"TERM", "xterm-256color"}}, true},
      {{{"TERM", "xterm-kitty"}}, true},
      {{{"TERM", "alacritty"}}, true},
      {{{"TERM", "foot"}}, true},
      {{{"TERM", "tmux-256color"}}, true},
      {{{"TERM", "screen-256color"}}, true},
      {{{"TERM", "linux"}}, true},
      {{{"TERM", "rxvt-unicode-256color"}}, true},
      {{{"TERM", "st-256color"}}, true},
      {{{"TERM", "vt100"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, true},
      {{{"TERM", "konsole-256color"}}, false},
      {{{"TERM", "vt100"}}, false},
      {{{"TERM", "ansi"}}, false},
      {{{"TERM", "sun-color"}}, false},
      {{}, false},
  };
  for (const auto& [env, expected] : cases) {
    EXPECT_EQ(detect_terminal_features(lookup_in(env)).shift_cells, expected) << shown(env);
  }
}

TEST(TerminalCapabilities, TerminalTypesThatCannotShowTheScreen) {
  // The cast gives the null the same type as the literals; with a bare nullptr the element type of
  // the braced list could not be deduced.
  for (const char* term : {static_cast<const char*>(nullptr), "", "dumb", "unknown"}) {
    // The null entry prints as "(unset)", so that a failure tells it from the empty string.
    EXPECT_TRUE(terminal_type_unusable(term)) << (term ? term : "(unset)");
  }
  for (const char* term : {"xterm", "linux", "vt100", "screen"}) {
    EXPECT_FALSE(terminal_type_unusable(term)) << term;
  }
}

TEST(TerminalCapabilities, StartUpQuestions) {
  // The bytes c3 a9 are one character in UTF-8. A terminal that decodes them moves the cursor by
  // one column between the two position queries, which is the difference of 1 the device looks
  // for.
  EXPECT_EQ(start_up_questions(true), "\x1b[>q\x1b[>c\x1b[6n\xc3\xa9\x1b[6n");
  EXPECT_EQ(start_up_questions(false), "\x1b[6n\xc3\xa9\x1b[6n");
  for (const char* term : {"linux", "linux-16color"}) EXPECT_TRUE(is_linux_console(term)) << term;
  // "linuxish" shows that beginning with "linux" is not enough, while "linux-16color" above is
  // accepted with its hyphen.
  for (const char* term : {static_cast<const char*>(nullptr), "", "xterm", "linuxish", "vt100"}) {
    EXPECT_FALSE(is_linux_console(term)) << (term ? term : "(unset)");
  }
}

// Both position reports, as the round trip ends.
constexpr std::string_view kPositions = "\x1b[3;1R\x1b[3;2R";

// One reply and all that must come out of it. An empty {} for version_text or attributes means
// that no such answer may be found, which differs from an answer with an empty text or zeros.
struct AnswerCase {
  const char* what;
  std::string bytes;  // followed by kPositions
  std::optional<std::string> version_text;
  std::optional<TerminalIdentity::Attributes> attributes;
  // Whether colour_mode_for must raise 16 colours to 24-bit for this identity.
  bool true_colour;
  // Left out in rows where every byte belongs to an answer or is dropped.
  std::string typed = {};
};

TEST(TerminalCapabilities, IdentityFromTheTerminalsAnswers) {
  using A = TerminalIdentity::Attributes;
  // Neighbouring rows mark the limits: attributes 0;331 are enough without a version text, 0;297
  // are not. "XTerm" without a number stays false even with 0;379, because the name is known and
  // so the attributes are not consulted. Oversized input is cut to a bound: 5000 letters become
  // 128, and the huge version number becomes 9'999'999 without spoiling type 84.
  const std::vector<AnswerCase> cases = {
      {"xterm", "\x1bP>|XTerm(379)\x1b\\\x1b[>41;379;0c", "XTerm(379)", A{41, 379}, true},
      {"xterm before direct colour", "\x1bP>|XTerm(330)\x1b\\\x1b[>41;330;0c", "XTerm(330)",
       A{41, 330}, false},
      {"xterm that does not answer the version", "\x1b[>0;331;0c", {}, A{0, 331}, true},
      {"older xterm", "\x1b[>0;297;0c", {}, A{0, 297}, false},
      {"VTE", "\x1b[>65;7600;1c", {}, A{65, 7600}, true},
      {"VTE, older answer", "\x1b[>1;5202;0c", {}, A{1, 5202}, true},
      {"VTE before 24-bit colour", "\x1b[>1;3409;0c", {}, A{1, 3409}, false},
      {"kitty", "\x1bP>|kitty(0.35.2)\x1b\\\x1b[>1;4000;35c", "kitty(0.35.2)", A{1, 4000}, true},
      {"foot", "\x1bP>|foot(1.16.2)\x1b\\\x1b[>1;11602;0c", "foot(1.16.2)", A{1, 11602}, true},
      // The version answer decides over the device attributes.
      {"WezTerm", "\x1bP>|WezTerm 20240203-110809-5046fc22\x1b\\\x1b[>1;277;0c",
       "WezTerm 20240203-110809-5046fc22", A{1, 277}, true},
      {"iTerm2", "\x1bP>|iTerm2 3.5.0\x1b\\\x1b[>0;95;0c", "iTerm2 3.5.0", A{0, 95}, true},
      {"Konsole", "\x1bP>|Konsole 24.02.2\x1b\\\x1b[>1;115;0c", "Konsole 24.02.2", A{1, 115}, true},
      {"tmux", "\x1bP>|tmux 3.4\x1b\\\x1b[>84;0;0c", "tmux 3.4", A{84, 0}, true},
      {"Windows Terminal", "\x1bP>|Windows Terminal 1.22.1\x1b\\\x1b[>0;10;1c",
       "Windows Terminal 1.22.1", A{0, 10}, true},
      {"a name that only begins like a known one", "\x1bP>|footloose 2\x1b\\", "footloose 2", {},
       false},
      {"older tmux", "\x1b[>84;0;0c", {}, A{84, 0}, true},
      {"GNU screen", "\x1b[>83;40900;0c", {}, A{83, 40900}, false},
      {"urxvt", "\x1b[>85;95;0c", {}, A{85, 95}, false},
      {"Terminal.app", "\x1b[>1;95;0c", {}, A{1, 95}, false},
      {"unknown name: the attributes decide", "\x1bP>|libvterm(0.3)\x1b\\\x1b[>0;100;0c",
       "libvterm(0.3)", A{0, 100}, false},
      {"no answer but the positions", "", {}, {}, false},
      {"fields left out", "\x1b[>84c", {}, A{84, 0}, true},
      // Keys typed meanwhile stay, in order, around and between the answers.
      {"keys between the answers", "ab\x1bP>|XTerm(379)\x1b\\c\x1b[A\x1b[>41;379;0cd\x1b",
       "XTerm(379)", A{41, 379}, true, "abc\x1b[Ad\x1b"},
      {"first answer of each kind counts",
       "\x1bP>|tmux 3.4\x1b\\\x1bP>|XTerm(100)\x1b\\\x1b[>84;0;0c\x1b[>0;100;0c", "tmux 3.4",
       A{84, 0}, true},
      // Junk: cut off, broken, oversized.
      {"version answer cut off by the next one", "\x1bP>|XTerm(379)\x1b[>0;100;0c", {}, A{0, 100},
       false},
      {"control bytes in the version text", "\x1bP>|XTe\x07rm(379)\x1b\\", {}, {}, false},
      {"version text beyond printable ASCII", "\x1bP>|kitty\xc3\xa9\x1b\\", {}, {}, false},
      {"attributes cut off by a control byte", "\x1b[>41;37\r9;0c", {}, {}, false, "\r9;0c"},
      {"attributes with another final byte", "\x1b[>41;379;0qx", {}, {}, false, "x"},
      {"huge numbers", "\x1b[>84;99999999999999999999999;0c", {}, A{84, 9'999'999}, true},
      {"XTerm without a patch", "\x1bP>|XTerm\x1b\\\x1b[>0;379;0c", "XTerm", A{0, 379}, false},
      {"long version text", "\x1bP>|" + std::string(5000, 'x') + "\x1b\\", std::string(128, 'x'),
       {}, false},
  };
  for (const AnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The position reports follow even the broken replies, so each row also proves that junk does
    // not swallow the answers behind it.
    const TerminalAnswers answers = parse_terminal_answers(c.bytes + std::string(kPositions));
    EXPECT_EQ(answers.identity.version_text, c.version_text);
    EXPECT_EQ(answers.identity.attributes, c.attributes);
    EXPECT_EQ(answers.typed, c.typed);
    // Row 3, column 1 and then column 2, in the order sent.
    EXPECT_EQ(answers.positions, (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}}));
    // Starting from the lowest depth makes a raise visible; where the identity is not enough, the
    // 16 colours must come back unchanged.
    EXPECT_EQ(colour_mode_for(ColourMode::palette_16, answers.identity),
              c.true_colour ? ColourMode::true_colour : ColourMode::palette_16);
  }
}

// The answers come in pieces as the terminal writes them: until the last
// piece is in, nothing counts that is not whole yet, and no piece of an
// answer is taken for typed keys.
TEST(TerminalCapabilities, AnswersReadInPieces) {
  const std::string bytes =
      std::string("\x1bP>|XTerm(379)\x1b\\\x1b[>41;379;0c") + std::string(kPositions);
  // The cut runs through each proper prefix, from no bytes to all but the final R, so the second
  // position report is never complete inside the loop.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    const TerminalAnswers answers = parse_terminal_answers(bytes.substr(0, cut));
    EXPECT_LT(answers.positions.size(), 2u);
    // Before the closing ST there may be no text at all, but not a shortened one such as
    // "XTerm(37".
    if (answers.identity.version_text) {
      EXPECT_EQ(*answers.identity.version_text, "XTerm(379)");
    }
    // Likewise a cut after "41;37" must not pass for version 37.
    if (answers.identity.attributes) {
      EXPECT_EQ(*answers.identity.attributes, (TerminalIdentity::Attributes{41, 379}));
    }
    // Only the start of a position report may wait in the typed bytes, for
    // the key decoder, which knows to wait for the rest.
    EXPECT_TRUE(std::string_view("\x1b[3;1").starts_with(answers.typed) ||
                std::string_view("\x1b[3;2").starts_with(answers.typed))
        << answers.typed;
  }
  // With the last byte in, both reports count and nothing is left over as typed.
  const TerminalAnswers whole = parse_terminal_answers(bytes);
  EXPECT_EQ(whole.positions.size(), 2u);
  EXPECT_TRUE(whole.typed.empty());
  // The Esc key typed last is a key, not the start of an answer.
  EXPECT_EQ(parse_terminal_answers(bytes + "\x1b").typed, "\x1b");
}

TEST(TerminalCapabilities, AnswersRaiseTheEnvironmentsColourDepthButNeverLowerIt) {
  // This identity has only a version text and the next one only attributes, so each way of
  // deciding is tried by itself.
  TerminalIdentity xterm;
  xterm.version_text = "XTerm(379)";
  TerminalIdentity screen;
  screen.attributes = TerminalIdentity::Attributes{83, 40900};
  EXPECT_EQ(colour_mode_for(ColourMode::palette_256, xterm), ColourMode::true_colour);
  EXPECT_EQ(colour_mode_for(ColourMode::palette_256, screen), ColourMode::palette_256);
  // The case that guards against lowering: the same GNU screen answer that cannot raise 256
  // colours leaves 24-bit alone.
  EXPECT_EQ(colour_mode_for(ColourMode::true_colour, screen), ColourMode::true_colour);
  EXPECT_EQ(colour_mode_for(ColourMode::palette_16, TerminalIdentity{}), ColourMode::palette_16);
}

// The Linux console takes its 16 colours in ANSI order (red before blue):
// each entry is the PC colour shown for that SGR colour.
TEST(TerminalCapabilities, LinuxConsolePaletteHoldsThePcColoursInAnsiOrder) {
  // The two orders swap the red and blue bits, 1 and 4, and keep green and brightness. ANSI 3
  // (binary 011) becomes PC colour 6 (110), and ANSI 9 (1001) becomes 12 (1100).
  constexpr int kPcColourOfAnsi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  std::string expected;
  for (int ansi = 0; ansi < 16; ++ansi) {
    // An entry takes three characters of introducer, one digit for the index and six for the
    // colour: 10, and 11 with the closing null.
    char entry[16];
    // Both numbers need upper-case hex, and the colour its leading zeros, to equal the constant:
    // ANSI 4 gives "P40000AA".
    std::snprintf(entry, sizeof entry, "\x1b]P%X%06X", ansi,
                  display_rgb(kDefaultPalette[static_cast<std::size_t>(kPcColourOfAnsi[ansi])]));
    expected += entry;
  }
  // Comparing the whole string also catches a missing, extra or misplaced entry.
  EXPECT_EQ(kLinuxConsolePalette, expected);
  // Brown, not dark yellow.
  EXPECT_NE(kLinuxConsolePalette.find("\x1b]P3AA5500"), std::string_view::npos);
  EXPECT_EQ(kLinuxConsolePaletteReset, "\x1b]R");
}

}  // namespace
}  // namespace platform
