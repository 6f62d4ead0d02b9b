// The renderer's frames played into a terminal emulator (libvterm): after
// every frame the emulator must show exactly the screen, whatever mix of
// scrolls, wipes, blinks and scattered changes led there, and nothing of it
// outside the picture on a larger terminal; and the real boot on a larger
// terminal. The same frames for the Linux console, played into a model that
// reads bytes as the console does.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <string_view>
#include <utility>
#include <vector>

#include "chat_screen.h"
#include "pty_terminal.h"
#include "terminal_capabilities.h"
#include "terminal_renderer.h"
#include "text.h"

namespace tests {
namespace {

using platform::Cell;
using platform::kColumns;
using platform::kRows;
using platform::Screen;

// The first cell of `emulator` that differs from what `screen` should show,
// as text.
std::string first_difference(const Emulator& emulator, const Screen& screen, bool blink_shown) {
  static const std::array<std::string, 256> kGlyphs = [] {
    std::array<std::string, 256> glyphs;
    for (std::size_t code = 0; code < glyphs.size(); ++code)
      glyphs[code] = platform::cp437_to_utf8(static_cast<std::uint8_t>(code));
    return glyphs;
  }();
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      const bool hidden = cell.ch == 0 || (cell.blinks() && !blink_shown);
      const std::string& text = kGlyphs[hidden ? std::size_t{' '} : std::size_t{cell.ch}];
      const std::uint32_t bg = platform::display_rgb(screen.palette[cell.background()]);
      const std::uint32_t fg = platform::display_rgb(screen.palette[cell.foreground()]);
      const PtyCell shown = emulator.cell(row, column);
      const bool same = shown.text == text && shown.bg == bg && (text == " " || shown.fg == fg);
      if (!same) {
        return "row " + std::to_string(row) + " column " + std::to_string(column) + ": shows '" +
               shown.text + "' on " + std::to_string(shown.bg) + ", should be '" + text + "' on " +
               std::to_string(bg);
      }
    }
  }
  return {};
}

// The first cell of `emulator` outside the picture that shows a colour other
// than the terminal's default background, as text.
std::string first_coloured_outside(const Emulator& emulator) {
  for (int row = 1; row <= emulator.rows(); ++row) {
    for (int column = 1; column <= emulator.columns(); ++column) {
      if (row <= kRows && column <= kColumns) continue;
      const PtyCell shown = emulator.cell(row, column);
      if (!shown.bg_default) {
        return "row " + std::to_string(row) + " column " + std::to_string(column) + " shows " +
               std::to_string(shown.bg);
      }
    }
  }
  return {};
}

// One random change of the kind the programs make.
void change(Screen& screen, std::mt19937& rng) {
  auto pick = [&](int low, int high) { return low + static_cast<int>(rng() % (high - low + 1)); };
  auto random_cell = [&]() -> Cell {
    const int kind = pick(0, 3);
    const auto attr = static_cast<std::uint8_t>(pick(0, 255));
    if (kind == 0) return {' ', attr};
    if (kind == 1) return {0, attr};
    return {static_cast<std::uint8_t>(pick(1, 255)), attr};
  };
  switch (pick(0, 7)) {
    case 0: {  // a text window scrolls by some rows, either way
      const int top = pick(1, kRows - 1), bottom = pick(top + 1, kRows);
      const int lines = pick(1, bottom - top) * (pick(0, 1) ? 1 : -1);
      const Screen before = screen;
      const Cell fill{' ', static_cast<std::uint8_t>(pick(0, 127))};
      for (int row = top; row <= bottom; ++row) {
        const int from = row + lines;
        for (int column = 1; column <= kColumns; ++column)
          screen.at(row, column) = from >= top && from <= bottom ? before.at(from, column) : fill;
      }
      break;
    }
    case 1: {  // rows from some row down turn blank in one colour
      const Cell fill{' ', static_cast<std::uint8_t>(pick(0, 127))};
      for (int row = pick(1, kRows); row <= kRows; ++row)
        for (int column = 1; column <= kColumns; ++column) screen.at(row, column) = fill;
      break;
    }
    case 2: {  // the end of a row turns blank
      const int row = pick(1, kRows);
      const Cell fill{' ', static_cast<std::uint8_t>(pick(0, 127))};
      for (int column = pick(1, kColumns); column <= kColumns; ++column) screen.at(row, column) = fill;
      break;
    }
    case 3:  // a palette entry changes
      screen.palette[static_cast<std::size_t>(pick(0, 15))] = static_cast<std::uint8_t>(pick(0, 63));
      break;
    case 4: {  // a run of text, or of one glyph (a bar, a frame's edge)
      const int row = pick(1, kRows), first = pick(1, kColumns);
      const Cell text = random_cell();
      const int varies = pick(0, 1);
      for (int column = first; column <= std::min(kColumns, first + pick(0, 30)); ++column)
        screen.at(row, column) = {static_cast<std::uint8_t>(text.ch + varies * (column % 3)), text.attr};
      break;
    }
    case 5: {  // part of a row moves sideways (stars drifting past a box)
      const int row = pick(1, kRows), first = pick(1, kColumns), last = pick(first, kColumns);
      const int by = pick(1, 8) * (pick(0, 1) ? 1 : -1);
      const Cell fill{' ', static_cast<std::uint8_t>(pick(0, 127))};
      const Screen before = screen;
      for (int column = first; column <= last; ++column) {
        const int from = column + by;
        screen.at(row, column) = from >= first && from <= last ? before.at(row, from) : fill;
      }
      break;
    }
    default:  // scattered cells (stars)
      for (int i = pick(1, 40); i > 0; --i) screen.at(pick(1, kRows), pick(1, kColumns)) = random_cell();
      break;
  }
}

// The picture stands in the top-left corner of a larger terminal, whose
// cells outside it keep the terminal's default background.
struct TerminalSize {
  int rows, columns;
  platform::ColourMode mode;
  platform::TerminalFeatures features;
};

// As the case's name: "40x100_true_colour_erases_in_colour_repeats".
void PrintTo(const TerminalSize& size, std::ostream* os) {
  static constexpr const char* kModes[] = {"true_colour", "palette_256", "palette_16"};
  *os << size.rows << 'x' << size.columns << '_' << kModes[static_cast<int>(size.mode)];
  if (size.features.background_colour_erase) *os << "_erases_in_colour";
  if (size.features.repeat != platform::Repeats::none) *os << "_repeats";
  if (size.features.scroll_up_down) *os << "_scrolls";
  if (size.features.bright == platform::BrightColours::bold) *os << "_bright_as_bold";
  if (size.features.shift_cells) *os << "_shifts";
}

class RendererIntoAnEmulator : public testing::TestWithParam<TerminalSize> {};

// Whether bytes hold a delete or an insert of cells (CSI n P, CSI n @).
bool shifts_cells(std::string_view bytes) {
  for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
       at = bytes.find("\x1b[", at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
    if (end < bytes.size() && (bytes[end] == 'P' || bytes[end] == '@')) return true;
  }
  return false;
}

TEST_P(RendererIntoAnEmulator, EveryFrameShowsExactlyTheScreen) {
  const platform::ColourMode mode = GetParam().mode;
  {
    std::mt19937 rng(11);
    Emulator emulator(GetParam().rows, GetParam().columns);
    platform::TerminalRenderer renderer(mode, GetParam().features);
    renderer.set_terminal_size(GetParam().rows, GetParam().columns);
    // The programs start with the cursor hidden and autowrap off; a scroll
    // region left behind by another program must not matter.
    emulator.feed("\x1b[?25l\x1b[?7l\x1b[3;12r");
    Screen screen;
    int shifting_frames = 0;
    for (int frame = 0; frame < 3000; ++frame) {
      for (int n = static_cast<int>(rng() % 3); n >= 0; --n) change(screen, rng);
      const bool blink_shown = rng() % 4 != 0;
      const std::string bytes = renderer.frame(screen, blink_shown);
      if (shifts_cells(bytes)) ++shifting_frames;
      emulator.feed(bytes);
      if (mode != platform::ColourMode::true_colour) continue;  // colours are approximated there
      const std::string difference = first_difference(emulator, screen, blink_shown);
      ASSERT_EQ(difference, "") << "after frame " << frame;
      ASSERT_EQ(first_coloured_outside(emulator), "")
          << "after frame " << frame;
      if (frame % 500 == 0) renderer.invalidate();
    }
    // Shifts where the terminal shifts and its edge is the picture's; never
    // elsewhere.
    const bool may_shift = GetParam().features.shift_cells && GetParam().columns == kColumns;
    EXPECT_EQ(shifting_frames > 0, may_shift) << shifting_frames << " frames shift";
  }
}

constexpr platform::TerminalFeatures kErasesInColour{.background_colour_erase = true};
constexpr platform::TerminalFeatures kAlsoRepeats{.background_colour_erase = true, .repeat = platform::Repeats::any};
constexpr platform::TerminalFeatures kOnlyRepeats{.repeat = platform::Repeats::any};
constexpr platform::TerminalFeatures kShifts{.background_colour_erase = true, .shift_cells = true};
constexpr platform::TerminalFeatures kAllOfThem{
    .background_colour_erase = true, .repeat = platform::Repeats::any, .shift_cells = true};
constexpr platform::TerminalFeatures kOnlyShifts{.shift_cells = true};

INSTANTIATE_TEST_SUITE_P(
    Sizes, RendererIntoAnEmulator,
    testing::Values(TerminalSize{kRows, kColumns, platform::ColourMode::true_colour, kErasesInColour},
                    TerminalSize{kRows, kColumns, platform::ColourMode::palette_256, kErasesInColour},
                    TerminalSize{40, 100, platform::ColourMode::true_colour, kErasesInColour},
                    TerminalSize{28, 88, platform::ColourMode::true_colour, kErasesInColour},
                    TerminalSize{kRows, 110, platform::ColourMode::true_colour, kErasesInColour},
                    TerminalSize{40, kColumns, platform::ColourMode::true_colour, kErasesInColour},
                    TerminalSize{40, 100, platform::ColourMode::true_colour, {}},
                    // Runs of one glyph repeated with REP.
                    TerminalSize{kRows, kColumns, platform::ColourMode::true_colour, kAlsoRepeats},
                    TerminalSize{40, 100, platform::ColourMode::true_colour, kAlsoRepeats},
                    TerminalSize{kRows, kColumns, platform::ColourMode::true_colour, kOnlyRepeats},
                    // Without such erases the renderer draws what they would have.
                    TerminalSize{kRows, kColumns, platform::ColourMode::true_colour, {}},
                    // Rows shifted sideways; on a wider terminal not at all.
                    TerminalSize{kRows, kColumns, platform::ColourMode::true_colour, kShifts},
                    TerminalSize{kRows, kColumns, platform::ColourMode::true_colour, kAllOfThem},
                    TerminalSize{kRows, kColumns, platform::ColourMode::true_colour, kOnlyShifts},
                    TerminalSize{40, 100, platform::ColourMode::true_colour, kAllOfThem}),
    [](const testing::TestParamInfo<TerminalSize>& size) { return testing::PrintToString(size.param); });

// The Linux console as console_codes(4) and the kernel's vt.c describe it,
// for what the renderer may send: the 16 colours by index, bold brightening
// the foreground (SGR 90-97 set it, and it stays across a later 30-37),
// erases in the current background, a scroll region scrolled by line feeds
// and reverse indexes. What the console does not implement (CSI S, T and b)
// does nothing, as there. Every control sequence is counted by its final
// byte, and every SGR parameter, so that a test can ask what was sent.
class LinuxConsoleModel {
 public:
  struct Shown {
    char32_t ch = U' ';
    int fg = 7, bg = 0;
  };

  void feed(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) at = step(bytes, at);
  }

  const Shown& at(int row, int column) const { return cells_[index(row, column)]; }
  int sequences(char final) const { return finals_.contains(final) ? finals_.at(final) : 0; }
  int sgr(int parameter) const { return sgrs_.contains(parameter) ? sgrs_.at(parameter) : 0; }
  std::string row_text(int row) const {
    std::string text;
    for (int column = 1; column <= kColumns; ++column) platform::append_utf8(text, at(row, column).ch);
    return text;
  }

  // The first cell that differs from what `screen` should show, as text.
  std::string first_difference(const Screen& screen, bool blink_shown) const {
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const Cell& cell = screen.at(row, column);
        const bool hidden = cell.ch == 0 || ((cell.attr & 0x80) && !blink_shown);
        const char32_t ch = hidden ? U' ' : platform::cp437_to_unicode(cell.ch);
        const int fg = platform::nearest_16(platform::display_rgb(screen.palette[cell.attr & 15]));
        const int bg =
            platform::nearest_16(platform::display_rgb(screen.palette[(cell.attr >> 4) & 7])) % 8;
        const Shown& shown = at(row, column);
        if (shown.ch != ch || shown.bg != bg || (ch != U' ' && shown.fg != fg)) {
          return "row " + std::to_string(row) + " column " + std::to_string(column) + ": shows " +
                 std::to_string(static_cast<unsigned>(shown.ch)) + " in " +
                 std::to_string(shown.fg) + " on " + std::to_string(shown.bg) + ", should be " +
                 std::to_string(static_cast<unsigned>(ch)) + " in " + std::to_string(fg) + " on " +
                 std::to_string(bg);
        }
      }
    }
    return {};
  }

 private:
  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  Shown blank() const { return Shown{U' ', 7, bg_}; }

  std::size_t step(std::string_view bytes, std::size_t at) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c == 0x1b) return escape(bytes, at + 1);
    if (c == '\n') {
      line_feed();
    } else if (c == '\r') {
      column_ = 1;
    } else if (c == '\b') {
      column_ = std::max(1, column_ - 1);
    } else if (c >= 0x20) {
      // UTF-8, as the console in its UTF-8 mode takes it.
      int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      char32_t ch = length == 1 ? c : c & (0x7F >> length);
      for (int i = 1; i < length && at + static_cast<std::size_t>(i) < bytes.size(); ++i) {
        ch = (ch << 6) | (static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]) & 0x3F);
      }
      cells_[index(row_, column_)] = Shown{ch, fg_ + (bold_ ? 8 : 0), bg_};
      // Autowrap is off: the last column is written over.
      column_ = std::min(kColumns, column_ + 1);
      return at + static_cast<std::size_t>(length);
    }
    return at + 1;
  }

  std::size_t escape(std::string_view bytes, std::size_t at) {
    if (at >= bytes.size()) return at;
    if (bytes[at] == 'M') {  // reverse index
      if (row_ == top_) {
        scroll(-1);
      } else {
        row_ = std::max(1, row_ - 1);
      }
      return at + 1;
    }
    if (bytes[at] == ']') {  // ESC ] P nrrggbb and ESC ] R: the palette
      return at + (at + 1 < bytes.size() && bytes[at + 1] == 'P' ? 9 : 2);
    }
    if (bytes[at] != '[') return at + 1;
    std::vector<int> numbers{0};
    bool given = false, private_mode = false;
    for (++at; at < bytes.size(); ++at) {
      const char c = bytes[at];
      if (c == '?' || c == '>') {
        private_mode = true;
      } else if (c >= '0' && c <= '9') {
        numbers.back() = numbers.back() * 10 + (c - '0');
        given = true;
      } else if (c == ';') {
        numbers.push_back(0);
      } else {
        ++finals_[c];
        if (!private_mode) csi(c, numbers, given);
        return at + 1;
      }
    }
    return at;
  }

  void csi(char final, const std::vector<int>& numbers, bool given) {
    const int n = std::max(1, numbers[0]);
    const int second = numbers.size() > 1 ? std::max(1, numbers[1]) : 1;
    switch (final) {
      case 'H': row_ = std::clamp(n, 1, kRows); column_ = std::clamp(second, 1, kColumns); break;
      case 'd': row_ = std::clamp(n, 1, kRows); break;
      case 'G': column_ = std::clamp(n, 1, kColumns); break;
      case 'A': row_ = std::max(1, row_ - n); break;
      case 'B': row_ = std::min(kRows, row_ + n); break;
      case 'C': column_ = std::min(kColumns, column_ + n); break;
      case 'D': column_ = std::max(1, column_ - n); break;
      case 'X':
        for (int column = column_; column < std::min(kColumns + 1, column_ + n); ++column)
          cells_[index(row_, column)] = blank();
        break;
      case 'K':
        for (int column = column_; column <= kColumns; ++column) cells_[index(row_, column)] = blank();
        break;
      case 'J': {
        const std::size_t first = numbers[0] == 2 ? 0 : index(row_, column_);
        for (std::size_t i = first; i < cells_.size(); ++i) cells_[i] = blank();
        break;
      }
      case 'P': {  // delete characters
        for (int column = column_; column <= kColumns; ++column)
          cells_[index(row_, column)] = column + n <= kColumns ? cells_[index(row_, column + n)] : blank();
        break;
      }
      case '@': {  // insert blanks
        for (int column = kColumns; column >= column_; --column)
          cells_[index(row_, column)] = column - n >= column_ ? cells_[index(row_, column - n)] : blank();
        break;
      }
      case 'r':
        top_ = given ? std::clamp(numbers[0], 1, kRows) : 1;
        bottom_ = numbers.size() > 1 && numbers[1] > 0 ? std::min(numbers[1], kRows) : kRows;
        row_ = column_ = 1;
        break;
      case 'm':
        for (int parameter : numbers) select(parameter);
        break;
      default:  // CSI S, T and b among them: not implemented there
        break;
    }
  }

  void select(int parameter) {
    ++sgrs_[parameter];
    if (parameter == 0) {
      fg_ = 7;
      bg_ = 0;
      bold_ = false;
    } else if (parameter == 1) {
      bold_ = true;
    } else if (parameter == 22) {
      bold_ = false;
    } else if (parameter >= 30 && parameter <= 37) {
      fg_ = parameter - 30;
    } else if (parameter == 39) {
      fg_ = 7;
    } else if (parameter >= 40 && parameter <= 47) {
      bg_ = parameter - 40;
    } else if (parameter == 49) {
      bg_ = 0;
    } else if (parameter >= 90 && parameter <= 97) {
      fg_ = parameter - 90;
      bold_ = true;
    }
  }

  void line_feed() {
    if (row_ == bottom_) {
      scroll(1);
    } else {
      row_ = std::min(kRows, row_ + 1);
    }
  }

  // Moves the region's rows up `lines` rows (down when negative); the rows
  // scrolled in are blank in the current background.
  void scroll(int lines) {
    const std::vector<Shown> before(cells_.begin(), cells_.end());
    for (int row = top_; row <= bottom_; ++row) {
      const int from = row + lines;
      for (int column = 1; column <= kColumns; ++column)
        cells_[index(row, column)] = from >= top_ && from <= bottom_ ? before[index(from, column)] : blank();
    }
  }

  std::array<Shown, kRows * kColumns> cells_{};
  int row_ = 1, column_ = 1, top_ = 1, bottom_ = kRows;
  int fg_ = 7, bg_ = 0;
  bool bold_ = false;
  std::map<char, int> finals_;
  std::map<int, int> sgrs_;
};

platform::TerminalFeatures console_features() {
  return platform::identify_terminal([](std::string_view name) -> const char* {
           return name == "TERM" ? "linux" : nullptr;
         }).features;
}

// What the console does not implement, or reads otherwise: no CSI S, T or b,
// no SGR 90-97 or 100-107, no 24-bit or 256 colours.
std::string console_misreads(const LinuxConsoleModel& console) {
  std::string found;
  for (char final : {'S', 'T', 'b'}) {
    if (console.sequences(final) != 0) found += std::string("CSI ") + final + " ";
  }
  for (int parameter = 90; parameter <= 107; ++parameter) {
    if (console.sgr(parameter) != 0) found += "SGR " + std::to_string(parameter) + " ";
  }
  for (int parameter : {38, 48}) {
    if (console.sgr(parameter) != 0) found += "SGR " + std::to_string(parameter) + " ";
  }
  return found;
}

TEST(RendererOnTheLinuxConsole, EveryFrameShowsTheScreenAsTheConsoleReadsIt) {
  std::mt19937 rng(7);
  LinuxConsoleModel console;
  platform::TerminalRenderer renderer(platform::ColourMode::palette_16, console_features());
  renderer.set_terminal_size(kRows, kColumns);
  Screen screen;
  for (int frame = 0; frame < 3000; ++frame) {
    for (int n = static_cast<int>(rng() % 3); n >= 0; --n) change(screen, rng);
    const bool blink_shown = rng() % 4 != 0;
    console.feed(renderer.frame(screen, blink_shown));
    ASSERT_EQ(console.first_difference(screen, blink_shown), "") << "after frame " << frame;
    if (frame % 500 == 0) renderer.invalidate();
  }
  EXPECT_EQ(console_misreads(console), "");
  // Scrolled areas were scrolled, not only drawn again.
  EXPECT_GT(console.sequences('r'), 0);
}

PtyTerminal::Options on_the_console(int speed_up) {
  PtyTerminal::Options options;
  options.term = "linux";
  options.env = {{"SDL_AUDIODRIVER", "dummy"}};
  if (speed_up > 1) {
    options.env.insert(options.env.end(), {{"LD_PRELOAD", QUOBBLE_LIBFAKETIME},
                                           {"FAKETIME", "+0 x" + std::to_string(speed_up)}});
  }
  return options;
}

// "" when the program's output read as the console reads it shows the same
// text as the emulator shows and holds nothing the console misreads.
std::string same_on_the_console(const PtyTerminal& term) {
  LinuxConsoleModel console;
  console.feed(term.output());
  for (int row = 1; row <= kRows; ++row) {
    if (console.row_text(row) != term.row_text(row)) {
      return "row " + std::to_string(row) + " on the console: " + console.row_text(row);
    }
  }
  return console_misreads(console);
}

// The real boot and a few commands with TERM=linux: nothing the console
// would misread, and the console shows what an xterm-like emulator shows,
// letter for letter (the scrolled driver messages and prompt lines too).
TEST(RendererOnTheLinuxConsole, TheBootAndCommandsShowAsOnAnyOtherTerminal) {
  PtyTerminal term(program_path("quobble"), on_the_console(8));
  const auto same_on_the_console = [&term] { return tests::same_on_the_console(term); };
  ASSERT_TRUE(term.wait_for_row(23, "C:\\>█", 120s)) << term.describe();
  EXPECT_EQ(same_on_the_console(), "") << term.describe();
  // Each echo and its three answer lines scroll the area up by four rows.
  for (int echo_row : {19, 15, 11}) {
    term.send("ver\r");
    ASSERT_TRUE(term.wait_for([echo_row](const PtyTerminal& t) {
      return t.row_text(echo_row).find("C:\\>ver ") != std::string::npos &&
             t.row_text(23).find("C:\\>█") != std::string::npos;
    })) << term.describe();
  }
  EXPECT_EQ(same_on_the_console(), "") << term.describe();
  // The console's palette is set before the first frame and reset at the end.
  term.send("exit\r");
  ASSERT_EQ(term.wait_exit(), 0) << term.describe();
  const std::string& output = term.output();
  EXPECT_LT(output.find(platform::kLinuxConsolePalette), output.find("\x1b[?2026h"));
  EXPECT_GT(output.rfind(platform::kLinuxConsolePaletteReset), output.rfind("\x1b[?2026l"));
}

// The other two programs with TERM=linux: a gag box over the drifting stars,
// and the chat's title up to the name prompt.
TEST(RendererOnTheLinuxConsole, TheGagAndTheChatShowAsOnAnyOtherTerminal) {
  {
    PtyTerminal term(program_path("auftakt"), on_the_console(1));
    ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) {
      return t.row_text(9).find("▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄") != std::string::npos;
    })) << term.describe();
    // The stars drift on: compare once the output has paused.
    ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) { return same_on_the_console(t).empty(); }))
        << same_on_the_console(term) << "\n" << term.describe();
  }
  PtyTerminal term(program_path("plauder"), on_the_console(1));
  ASSERT_TRUE(reach_name_prompt(term, 120)) << term.describe();
  EXPECT_TRUE(term.wait_for([](const PtyTerminal& t) { return same_on_the_console(t).empty(); }))
      << same_on_the_console(term) << "\n" << term.describe();
}

// The whole boot of the fake DOS and a command that scrolls its output area,
// in a terminal of 100x40 that erases in the current background: the blue
// picture stands in the top-left corner, and every cell around it keeps the
// terminal's default colours. The clock runs eight times as fast.
TEST(RendererOnALargerTerminal, NothingIsPaintedOutsideThePictureDuringTheBoot) {
  if (kLibFaketime.empty()) GTEST_SKIP() << kNoFaketime;
  PtyTerminal::Options options;
  options.rows = 40;
  options.columns = 100;
  options.env = {{"LD_PRELOAD", QUOBBLE_LIBFAKETIME}, {"FAKETIME", "+0 x8"},
                 {"SDL_AUDIODRIVER", "dummy"}};
  PtyTerminal term(program_path("quobble"), options);
  const auto first_coloured_outside = [&term]() -> std::string {
    for (int row = 1; row <= term.rows(); ++row) {
      for (int column = 1; column <= term.columns(); ++column) {
        if (row <= kRows && column <= kColumns) continue;
        const PtyCell cell = term.cell(row, column);
        if (!cell.bg_default || cell.text != " ") {
          return "row " + std::to_string(row) + " column " + std::to_string(column) + ": '" +
                 cell.text + "' on " + std::to_string(cell.bg);
        }
      }
    }
    return {};
  };
  ASSERT_TRUE(term.wait_for_row(2, "Quobble-DOS")) << term.describe();
  EXPECT_EQ(first_coloured_outside(), "") << term.describe();
  ASSERT_TRUE(term.wait_for_row(23, "C:\\>█", 120s)) << term.describe();
  EXPECT_EQ(term.cell(24, 80).bg, 0x0000AAu) << term.describe();
  EXPECT_EQ(first_coloured_outside(), "") << term.describe();
  term.send("ver\r");
  ASSERT_TRUE(term.wait_for_row(21, "QUOBBLE-DOS Version 1.00")) << term.describe();
  ASSERT_TRUE(term.wait_for_row(23, "C:\\>█")) << term.describe();
  EXPECT_EQ(first_coloured_outside(), "") << term.describe();
  // The margins of the output area stay blue where the rows scrolled in.
  EXPECT_EQ(term.cell(23, 3).bg, 0x0000AAu) << term.describe();
}

// What the terminal's environment says reaches the renderer of the real
// program: REP and erases in a colour for xterm itself, no erase at all for
// kitty (which erases in its default background), and no REP for a terminal
// of unknown kind that calls itself an xterm, unless its version answer
// names it (kitty at the far end of an ssh session).
TEST(RendererOnALargerTerminal, TheTerminalsFeaturesComeFromItsEnvironment) {
  if (kLibFaketime.empty()) GTEST_SKIP() << kNoFaketime;
  struct Case {
    std::string term;
    std::vector<std::pair<std::string, std::string>> env;
    std::string version_answer;
    bool repeats, erases;
  };
  const std::vector<Case> cases = {
      {"xterm-256color", {{"XTERM_VERSION", "XTerm(379)"}}, "", true, true},
      {"xterm-kitty", {}, "", true, false},
      {"xterm-256color", {}, "", false, true},
      {"xterm-256color", {}, "kitty(0.35.2)", true, false},
  };
  // Whether `bytes` hold a control sequence CSI <digits> <final> that
  // `counts` accepts.
  const auto has_sequence = [](const std::string& bytes, auto counts) {
    for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
         at = bytes.find("\x1b[", at + 1)) {
      std::size_t end = at + 2;
      while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
      if (end < bytes.size() && counts(std::string_view(bytes).substr(at + 2, end - at - 2), bytes[end]))
        return true;
    }
    return false;
  };
  const auto repeat = [](std::string_view, char final) { return final == 'b'; };
  // (The clear of the whole terminal, CSI 2 J, is in the default colours.)
  const auto erase = [](std::string_view count, char final) {
    return final == 'X' || final == 'K' || (final == 'J' && count.empty());
  };
  for (const Case& c : cases) {
    PtyTerminal::Options options;
    options.term = c.term;
    options.env = c.env;
    options.version_answer = c.version_answer;
    options.env.insert(options.env.end(), {{"LD_PRELOAD", QUOBBLE_LIBFAKETIME},
                                           {"FAKETIME", "+0 x8"},
                                           {"SDL_AUDIODRIVER", "dummy"}});
    options.unset_env = {"XTERM_VERSION", "KITTY_WINDOW_ID", "TMUX", "VTE_VERSION",
                         "ALACRITTY_WINDOW_ID", "ALACRITTY_SOCKET", "WT_SESSION"};
    for (const auto& [name, value] : c.env) std::erase(options.unset_env, name);
    PtyTerminal term(program_path("quobble"), options);
    ASSERT_TRUE(term.wait_for_row(23, "C:\\>█", 120s)) << c.term << "\n" << term.describe();
    // The frames, after the start-up's question to the terminal.
    const std::string& output = term.output();
    const std::string frames = output.substr(std::min(output.find("\x1b[?2026h"), output.size()));
    EXPECT_EQ(has_sequence(frames, repeat), c.repeats) << c.term;
    EXPECT_EQ(has_sequence(frames, erase), c.erases) << c.term;
  }
}


// What a command prints (its standard output), run by the shell.
std::string output_of(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    ::pclose(pipe);
  }
  return output;
}

// tmux deletes and inserts cells in its panes and frees them in the current
// background, as the renderer takes it to from tmux's variable: a star field
// whose rows drift at three speeds past a box, drawn into a pane of a tmux
// server of its own, leaves the pane showing the last frame exactly (tmux's
// own grid, read with capture-pane and played into libvterm).
TEST(RendererInTmux, RowsShiftedSidewaysShowRightInAPane) {
  const auto env = [](std::string_view name) -> const char* {
    if (name == "TERM") return "tmux-256color";
    if (name == "TMUX") return "/tmp/tmux-1000/default,4242,0";
    return nullptr;
  };
  // tmux's own row: shifts, erases in colour, REP after ASCII glyphs only.
  const platform::TerminalFeatures features = platform::detect_terminal_features(env);
  ASSERT_TRUE(features.shift_cells && features.background_colour_erase);
  platform::TerminalRenderer renderer(platform::ColourMode::true_colour, features);
  renderer.set_terminal_size(kRows, kColumns);

  std::mt19937 rng(5);
  std::vector<std::pair<int, int>> stars;  // row, column
  for (int i = 0; i < 150; ++i)
    stars.emplace_back(1 + static_cast<int>(rng() % kRows), 1 + static_cast<int>(rng() % kColumns));
  std::string bytes = "\x1b[?25l\x1b[?7l";
  Screen screen;
  for (int frame = 0; frame < 60; ++frame) {
    for (Cell& cell : screen.cells) cell = {' ', 0x10};
    for (auto& [row, column] : stars) {
      column -= 1 + row % 3;
      if (column < 1) column += kColumns;
      screen.at(row, column) = {static_cast<std::uint8_t>(row % 2 ? '*' : 250), 0x1F};
    }
    for (int row = 9; row <= 15; ++row)
      for (int column = 20; column <= 60; ++column) screen.at(row, column) = {' ', 0x70};
    for (int i = 0; i < 8; ++i) screen.at(12, 36 + i) = {static_cast<std::uint8_t>("Achtung!"[i]), 0x74};
    bytes += renderer.frame(screen, true);
  }
  ASSERT_TRUE(shifts_cells(bytes));

  char dir_template[] = "/tmp/renderer-tmux-XXXXXX";
  ASSERT_NE(::mkdtemp(dir_template), nullptr);
  const std::string dir = dir_template, socket = dir + "/socket", frames = dir + "/frames";
  std::ofstream(frames, std::ios::binary) << bytes;
  // -u: the pane takes UTF-8 whatever the locale.
  const std::string tmux = "tmux -u -S " + socket + " -f /dev/null ";
  ASSERT_EQ(std::system((tmux + "new-session -d -x 80 -y 25 'stty raw -echo; cat " + frames + "; sleep 600'").c_str()), 0);
  // What the pane shows, its colours included, played into libvterm. (The
  // pane's terminal is raw, as the programs make theirs: a line feed stays a
  // line feed.)
  std::string difference = "nothing captured";
  for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       !difference.empty() && std::chrono::steady_clock::now() < deadline;) {
    std::string captured = output_of(tmux + "capture-pane -p -e -N 2>/dev/null");
    // Lines apart, not after the last: a line feed there would scroll.
    if (captured.ends_with('\n')) captured.pop_back();
    std::string lines;
    for (char c : captured) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    Emulator pane(kRows, kColumns);
    pane.feed("\x1b[?7l" + lines);
    difference = first_difference(pane, screen, true);
    if (!difference.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::system((tmux + "kill-server 2>/dev/null").c_str());
  std::remove(frames.c_str());
  ::rmdir(dir.c_str());
  EXPECT_EQ(difference, "");
}

}  // namespace
}  // namespace tests
