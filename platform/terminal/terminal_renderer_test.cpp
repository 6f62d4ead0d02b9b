#include "terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

// A terminal that erases in the current background colour and scrolls with
// CSI n S and CSI n T.
constexpr TerminalFeatures kErasesInColour{.background_colour_erase = true,
                                           .scroll_up_down = true};

// A renderer for a terminal of the picture's size, unless told otherwise.
TerminalRenderer renderer_for(ColourMode mode = ColourMode::true_colour,
                              TerminalFeatures features = kErasesInColour, int rows = kRows,
                              int columns = kColumns) {
  TerminalRenderer renderer(mode, features);
  renderer.set_terminal_size(rows, columns);
  return renderer;
}

// A renderer that has drawn `screen` already.
TerminalRenderer drawn(const Screen& screen, ColourMode mode = ColourMode::true_colour,
                       TerminalFeatures features = kErasesInColour, int rows = kRows,
                       int columns = kColumns) {
  TerminalRenderer renderer = renderer_for(mode, features, rows, columns);
  renderer.frame(screen, true);
  return renderer;
}

std::string framed(std::string_view body) {
  return "\x1b[?2026h" + std::string(body) + "\x1b[?2026l";
}

TEST(DisplayColour, LevelsOfTheDefaultPalette) {
  const std::uint32_t expected[16] = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(display_rgb(kDefaultPalette[i]), expected[i]) << "attribute colour " << i;
  }
  EXPECT_EQ(display_rgb(6), 0xAAAA00u);  // display colour 6 itself is not brown
}

TEST(DisplayColour, FallbacksPickTheNearestEntry) {
  EXPECT_EQ(nearest_256(0x000000), 16);
  EXPECT_EQ(nearest_256(0xFFFFFF), 231);
  EXPECT_EQ(nearest_256(0x0000AA), 19);   // cube (0, 0, 3): 0000AF
  EXPECT_EQ(nearest_256(0xAA5500), 130);  // cube (3, 1, 0): AF5F00
  EXPECT_EQ(nearest_256(0x555555), 240);  // grey 585858
  const std::uint32_t order[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                   0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                   0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(nearest_16(order[i]), i);
  EXPECT_EQ(nearest_16(0xAAAA00), 3);
}

TEST(TerminalRenderer, FirstFrameClearsInTheCommonestBackgroundAndDrawsTheRest) {
  Screen screen;
  screen.at(1, 1) = {219, 0x1E};  // █ yellow on blue
  screen.at(1, 2) = {0, 0x07};    // code 0 shows as a blank
  screen.at(25, 80) = {'z', 0x07};
  TerminalRenderer renderer = renderer_for();
  EXPECT_EQ(renderer.frame(screen, true),
            framed("\x1b[0m\x1b[48;2;0;0;0m\x1b[r\x1b[2J"
                   "\x1b[38;2;255;255;85;48;2;0;0;170m█"
                   "\x1b[25;80H\x1b[38;2;170;170;170;48;2;0;0;0mz"));
  EXPECT_EQ(renderer.frame(screen, true), "");
}

// The cursor and the colours are kept from one frame to the next: a frame
// that goes on where the last one ended sends no move and no colour.
TEST(TerminalRenderer, SmallChangesSendOnlyWhatTheTerminalLacks) {
  Screen screen;
  TerminalRenderer renderer = drawn(screen);
  screen.at(10, 20) = {0x84, 0x0C};  // ä in light red
  EXPECT_EQ(renderer.frame(screen, true), framed("\x1b[10;20H\x1b[38;2;255;85;85mä"));
  // Two neighbours and a cell further on the same row: one move by column.
  screen.at(10, 21) = {'x', 0x0C};
  screen.at(10, 22) = {'y', 0x4C};
  screen.at(10, 30) = {'z', 0x4C};
  EXPECT_EQ(renderer.frame(screen, true), framed("x\x1b[48;2;170;0;0my\x1b[7Cz"));
  // After an invalidation nothing about the terminal is assumed.
  renderer.invalidate();
  const std::string whole = renderer.frame(screen, true);
  EXPECT_TRUE(whole.starts_with(framed("\x1b[0m\x1b[48;2;0;0;0m\x1b[r\x1b[2J").substr(0, 30)));
}

// After the last column the cursor's column is not relied on, its row is.
TEST(TerminalRenderer, LastColumnForcesAnExplicitColumn) {
  Screen screen;
  TerminalRenderer renderer = drawn(screen);
  screen.at(3, 80) = {'a', 0x07};
  screen.at(4, 1) = {'b', 0x07};
  EXPECT_EQ(renderer.frame(screen, true), framed("\x1b[3;80H\x1b[38;2;170;170;170ma\n\rb"));
}

// A blank shows only its background, so its foreground colour is free.
struct BlankCase {
  const char* name;
  Cell before, after;
  std::string bytes;  // the frame's body for the change at (5, 5)
};

void PrintTo(const BlankCase& c, std::ostream* os) { *os << c.name; }

class TerminalRendererBlanks : public testing::TestWithParam<BlankCase> {};

TEST_P(TerminalRendererBlanks, ForegroundOfABlankCostsNothing) {
  const BlankCase& c = GetParam();
  Screen screen;
  screen.at(5, 4) = {'#', 0x1F};  // a cell before: the cursor and colours stand behind it
  screen.at(5, 5) = c.before;
  TerminalRenderer renderer = drawn(screen);
  screen.at(5, 5) = c.after;
  EXPECT_EQ(renderer.frame(screen, true), c.bytes.empty() ? "" : framed(c.bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalRendererBlanks,
    testing::Values(
        // An erased star: the blank keeps the background.
        BlankCase{"ErasedStarNeedsNoColour", {'*', 0x1E}, {' ', 0x10}, "\b "},
        BlankCase{"BlankChangingOnlyItsForeground", {' ', 0x1E}, {' ', 0x1C}, ""},
        BlankCase{"BlankOnANewBackground", {' ', 0x1E}, {' ', 0x4E}, "\b\x1b[48;2;170;0;0m "},
        BlankCase{"CodeZeroIsABlank", {' ', 0x1E}, {0, 0x17}, ""}),
    [](const testing::TestParamInfo<BlankCase>& param_info) { return param_info.param.name; });

TEST(TerminalRenderer, PaletteChangeResendsExactlyTheCellsOfThatColour) {
  Screen screen;
  screen.at(2, 5) = {'A', 0x04};
  screen.at(7, 9) = {'B', 0x40};  // black on red
  screen.at(8, 1) = {'C', 0x02};  // green: unaffected
  screen.at(9, 1) = {' ', 0x04};  // a blank in red: its foreground is not seen
  TerminalRenderer renderer = drawn(screen);
  screen.palette[4] = 63;
  EXPECT_EQ(renderer.frame(screen, true),
            framed("\x1b[2;5H\x1b[38;2;255;255;255mA"
                   "\x1b[7;9H\x1b[38;2;0;0;0;48;2;255;255;255mB"));
}

TEST(TerminalRenderer, BlinkingCellsAlternate) {
  Screen screen;
  for (int column = 10; column < 20; ++column) screen.at(5, column) = {'*', 0x80 | 0x1E};
  TerminalRenderer renderer = drawn(screen);
  // The hidden phase: the run is erased in its background (no colour
  // needed, the cursor stays), and the visible phase writes it again.
  EXPECT_EQ(renderer.frame(screen, false), framed("\x1b[10G\x1b[10X"));
  EXPECT_EQ(renderer.frame(screen, false), "");
  EXPECT_EQ(renderer.frame(screen, true),
            framed("**********"));
  EXPECT_TRUE(has_blinking_cells(screen));
  EXPECT_FALSE(has_blinking_cells(Screen{}));
  EXPECT_TRUE(blink_visible(0));
  EXPECT_FALSE(blink_visible(kBlinkPhaseUs));
  EXPECT_TRUE(blink_visible(2 * kBlinkPhaseUs + 1));
}

TEST(TerminalRenderer, FinalFrameShowsBlinkingCellsMarkedBlinking) {
  Screen screen;
  screen.at(5, 5) = {'*', 0x80 | 0x1E};
  screen.at(5, 6) = {'+', 0x80 | 0x1E};
  screen.at(5, 7) = {'-', 0x1E};
  TerminalRenderer renderer = drawn(screen);
  renderer.frame(screen, false);  // the hidden phase is on the terminal
  EXPECT_EQ(renderer.final_frame(screen),
            framed("\b\b\x1b[5m*+"));
  // A cell drawn in its visible phase is sent again, now marked.
  TerminalRenderer shown = drawn(screen);
  EXPECT_EQ(shown.final_frame(screen),
            framed("\b\b\b\x1b[5m*+"));
}

// A screen of text rows: row r holds "row r" from column 1, grey on black.
Screen text_rows(int first, int last) {
  Screen screen;
  for (int row = first; row <= last; ++row) {
    const std::string text = "row " + std::to_string(row) + std::string(30, '.');
    for (std::size_t i = 0; i < text.size(); ++i)
      screen.at(row, static_cast<int>(i) + 1) = {static_cast<std::uint8_t>(text[i]), 0x07};
  }
  return screen;
}

void move_rows(Screen& screen, int top, int bottom, int up) {
  Screen before = screen;
  for (int row = top; row <= bottom; ++row) {
    const int from = row + up;
    for (int column = 1; column <= kColumns; ++column)
      screen.at(row, column) =
          from >= top && from <= bottom ? before.at(from, column) : Cell{' ', 0x07};
  }
}

TEST(TerminalRenderer, RowsThatMovedAreScrolledNotRewritten) {
  // A text window of rows 2-21 scrolls up one row; a new line is typed.
  Screen screen = text_rows(1, 24);
  TerminalRenderer renderer = drawn(screen);
  move_rows(screen, 2, 21, 1);
  EXPECT_EQ(renderer.frame(screen, true), framed("\x1b[2;21r\x1b[S\x1b[r"));
  screen.at(21, 1) = {'>', 0x07};
  EXPECT_EQ(renderer.frame(screen, true), framed("\x1b[21H>"));

  // Down by two rows within rows 5-12: the two rows scrolled in are drawn.
  move_rows(screen, 5, 12, -2);
  screen.at(5, 1) = screen.at(6, 1) = {'+', 0x07};
  EXPECT_EQ(renderer.frame(screen, true), framed("\x1b[5;12r\x1b[2T\x1b[r\x1b[5H+\n\r+"));

  // The whole picture: still within a region, so that the rows of a taller
  // terminal below the picture stay where they are.
  Screen full = text_rows(1, 25);
  TerminalRenderer whole = drawn(full);
  move_rows(full, 1, 25, 3);
  EXPECT_EQ(whole.frame(full, true), framed("\x1b[1;25r\x1b[3S\x1b[r"));
}

// Without CSI S and T (the Linux console has neither): line feeds at the
// region's bottom, reverse indexes at its top.
TEST(TerminalRenderer, RowsMoveByLineFeedsAndReverseIndexesWhereTheTerminalHasNoScrollUpDown) {
  Screen screen = text_rows(1, 24);
  TerminalRenderer renderer = drawn(screen, ColourMode::true_colour, {.background_colour_erase = true});
  move_rows(screen, 2, 21, 1);
  EXPECT_EQ(renderer.frame(screen, true), framed("\x1b[2;21r\x1b[21H\n\x1b[r"));
  move_rows(screen, 5, 12, -2);
  screen.at(5, 1) = screen.at(6, 1) = {'+', 0x07};
  EXPECT_EQ(renderer.frame(screen, true),
            framed("\x1b[5;12r\x1b[5H\x1bM\x1bM\x1b[r\x1b[5H+\n\r+"));
  // Far enough that the line feeds cost more than the few rows they save.
  Screen few = text_rows(1, 25);
  for (int row = 4; row <= kRows; ++row) few.at(row, 1) = {' ', 0x07};
  TerminalRenderer far = drawn(few, ColourMode::true_colour, {.background_colour_erase = true});
  move_rows(few, 1, 25, 22);
  EXPECT_EQ(far.frame(few, true).find("\x1b[1;25r"), std::string::npos);
}

TEST(TerminalRenderer, RowsAlreadyRightAreNotScrolledAway) {
  // Rows 2-5 already show a black bar; rows 6-9 turn into the same bar
  // below them. A scroll down by four would match rows 6-9 but wipe rows
  // 2-5, which then need writing again: writing rows 6-9 sends less.
  Screen screen = text_rows(1, 24);
  const Cell bar{0xDB, 0x00};
  for (int row = 2; row <= 5; ++row)
    for (int column = 1; column <= kColumns; ++column) screen.at(row, column) = bar;
  TerminalRenderer renderer = drawn(screen);
  Screen next = screen;
  for (int row = 6; row <= 9; ++row)
    for (int column = 1; column <= kColumns; ++column) next.at(row, column) = bar;
  const std::string bytes = renderer.frame(next, true);
  EXPECT_EQ(bytes.find("\x1b[r"), std::string::npos) << "scrolled";
  EXPECT_EQ(bytes.find("\x1b[2H"), std::string::npos) << "rows 2-5 written again";
}

TEST(TerminalRenderer, BlankRowEndsAndBottomRowsAreErased) {
  Screen screen = text_rows(1, 25);
  TerminalRenderer renderer = drawn(screen);
  // The end of row 3 turns blank; rows 20-25 turn blank in blue.
  for (int column = 5; column <= kColumns; ++column) screen.at(3, column) = {' ', 0x07};
  for (int row = 20; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) screen.at(row, column) = {' ', 0x17};
  EXPECT_EQ(renderer.frame(screen, true),
            framed("\x1b[20H\x1b[48;2;0;0;170m\x1b[J\x1b[3;4H\x1b[48;2;0;0;0m\x1b[K"));

  // A wipe of the whole screen to blanks is one erase.
  Screen wiped;
  for (Cell& cell : wiped.cells) cell = {' ', 0x40};
  EXPECT_EQ(renderer.frame(wiped, true), framed("\x1b[H\x1b[48;2;170;0;0m\x1b[J"));
  // A single blank is cheaper written than erased.
  screen = wiped;
  screen.at(7, 79) = {'q', 0x4F};
  renderer.frame(screen, true);
  screen.at(7, 79) = {' ', 0x40};
  EXPECT_EQ(renderer.frame(screen, true), framed("\b "));
}

// The same pair of frames on a terminal that erases in the current
// background colour and on one that erases in its default background (as
// kitty does): the latter gets no erase and no scrolled-in row that would
// show its default colour inside the picture. On a terminal of 100x40 that
// erases in colour, no erase reaches past the picture's edge: erases within
// a row only, and scrolls in the default background. (The first frame there
// and without such erases draws every cell and leaves the cursor elsewhere.)
struct EraseCase {
  const char* name;
  Screen before, after;
  // The second frame's body on each terminal.
  std::string in_colour, in_default, in_colour_wider;
};

// Blue blanks everywhere; `text` in white on blue at (row, 1).
Screen blue_with(int row, const std::string& text) {
  Screen screen;
  for (Cell& cell : screen.cells) cell = {' ', 0x10};
  for (std::size_t i = 0; i < text.size(); ++i)
    screen.at(row, static_cast<int>(i) + 1) = {static_cast<std::uint8_t>(text[i]), 0x1F};
  return screen;
}

std::string blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

std::vector<EraseCase> erase_cases() {
  std::vector<EraseCase> cases;
  const std::string letters = "abcdefghijklmnopqrst";
  cases.push_back({"RowEndTurnsBlank", blue_with(3, letters), blue_with(3, letters.substr(0, 4)),
                   "\x1b[5G\x1b[K", "\x1b[3;5H" + blanks(16), "\x1b[3;5H\x1b[76X"});
  cases.push_back({"BlankRunInsideARow", blue_with(3, letters),
                   blue_with(3, "ab" + blanks(16) + "st"), "\rab\x1b[16X",
                   "\x1b[3;3H" + blanks(16), "\x1b[3;3H\x1b[16X"});
  {
    // Rows 1-19 differ from each other, so nothing scrolls.
    Screen after = blue_with(1, "");
    for (int row = 1; row < 20; ++row) after.at(row, 1) = {static_cast<std::uint8_t>('a' + row), 0x1F};
    Screen before = after;
    for (int row = 20; row <= kRows; ++row) before.at(row, 2) = {'x', 0x1F};
    // Without the erase below: down a row and back a column from each blank.
    std::string next_rows;
    for (int row = 21; row <= kRows; ++row) next_rows += "\n\b ";
    cases.push_back({"BottomRowsTurnBlank", before, after, "\x1b[20H\x1b[J",
                     "\x1b[20H  " + next_rows, "\x1b[5A\b " + next_rows});
  }
  {
    // A window of rows 2-21 scrolls up a row; the row scrolled in is blue.
    Screen before = blue_with(1, "");
    for (int row = 2; row <= kRows; ++row) before.at(row, 1) = {static_cast<std::uint8_t>('a' + row), 0x1F};
    Screen after = before;
    move_rows(after, 2, 21, 1);
    for (int column = 1; column <= kColumns; ++column) after.at(21, column) = {' ', 0x10};
    cases.push_back({"WindowScrolls", before, after, "\x1b[2;21r\x1b[S\x1b[r",
                     "\x1b[49m\x1b[2;21r\x1b[S\x1b[r\x1b[21H\x1b[48;2;0;0;170m" + blanks(kColumns),
                     "\x1b[49m\x1b[2;21r\x1b[S\x1b[r\x1b[21H\x1b[48;2;0;0;170m\x1b[80X"});
  }
  return cases;
}

TEST(TerminalRenderer, ErasesOnlyWhereTheTerminalErasesInTheBackgroundColour) {
  for (const EraseCase& c : erase_cases()) {
    TerminalRenderer in_colour = drawn(c.before);
    EXPECT_EQ(in_colour.frame(c.after, true), framed(c.in_colour)) << c.name;
    TerminalRenderer in_default =
        drawn(c.before, ColourMode::true_colour, TerminalFeatures{.scroll_up_down = true});
    EXPECT_EQ(in_default.frame(c.after, true), framed(c.in_default)) << c.name;
    TerminalRenderer wider = drawn(c.before, ColourMode::true_colour, kErasesInColour, 40, 100);
    EXPECT_EQ(wider.frame(c.after, true), framed(c.in_colour_wider)) << c.name;
  }
}

TEST(TerminalRenderer, FirstFrameClearsInTheDefaultBackgroundWhereAColourWouldShowWrongly) {
  Screen screen = blue_with(1, "X");
  TerminalRenderer in_colour = renderer_for();
  EXPECT_EQ(in_colour.frame(screen, true),
            framed("\x1b[0m\x1b[48;2;0;0;170m\x1b[r\x1b[2J\x1b[38;2;255;255;255mX"));
  TerminalRenderer in_default = renderer_for(ColourMode::true_colour, TerminalFeatures{});
  std::string expected = "\x1b[0m\x1b[r\x1b[2J\x1b[38;2;255;255;255;48;2;0;0;170mX" + blanks(79);
  for (int row = 2; row <= kRows; ++row) expected += "\n\r" + blanks(80);
  EXPECT_EQ(in_default.frame(screen, true), framed(expected));
  // On a larger terminal: cleared in its default background, then each row
  // erased within the picture.
  TerminalRenderer wider = renderer_for(ColourMode::true_colour, kErasesInColour, 40, 100);
  expected = "\x1b[0m\x1b[r\x1b[2J\x1b[38;2;255;255;255;48;2;0;0;170mX\x1b[79X\n\r\x1b[80X";
  for (int row = 3; row <= kRows; ++row) expected += "\n\x1b[80X";
  EXPECT_EQ(wider.frame(screen, true), framed(expected));
}

// The cursor goes the cheapest way from where the last change left it, at
// (10, 21) behind an X: relative moves, line feeds, backspaces and reverse
// indexes, or unchanged cells written again where that is shorter.
struct MoveCase {
  const char* name;
  int row, column;    // the one change
  std::string bytes;  // the frame's body
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class TerminalRendererMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(TerminalRendererMoves, TakeTheCheapestWay) {
  const MoveCase& c = GetParam();
  Screen screen = text_rows(1, 24);
  screen.at(10, 30) = {'#', 0x1F};  // another colour: not worth writing over
  TerminalRenderer renderer = drawn(screen);
  screen.at(10, 20) = {'X', 0x07};
  renderer.frame(screen, true);
  screen.at(c.row, c.column) = {'+', 0x07};
  EXPECT_EQ(renderer.frame(screen, true), framed(c.bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalRendererMoves,
    testing::Values(MoveCase{"Here", 10, 21, "+"},
                    MoveCase{"OverTwoUnchangedCells", 10, 23, "..+"},
                    MoveCase{"ForwardPastMoreCells", 10, 29, "\x1b[8C+"},
                    MoveCase{"PastAnotherColour", 10, 31, "\x1b[31G+"},
                    MoveCase{"BackByBackspaces", 10, 18, "\b\b\b+"},
                    MoveCase{"BackFurther", 10, 14, "\x1b[7D+"},
                    MoveCase{"BackFar", 10, 5, "\x1b[5G+"},
                    MoveCase{"BackToTheStartAndOverACell", 10, 2, "\rr+"},
                    MoveCase{"DownByLineFeeds", 12, 21, "\n\n+"},
                    MoveCase{"DownFar", 20, 21, "\x1b[10B+"},
                    MoveCase{"UpByReverseIndex", 9, 21, "\x1bM+"},
                    MoveCase{"UpFar", 3, 21, "\x1b[7A+"},
                    MoveCase{"NextRowStart", 11, 1, "\n\r+"},
                    MoveCase{"ElsewhereAltogether", 24, 70, "\x1b[24;70H+"}),
    [](const testing::TestParamInfo<MoveCase>& param_info) { return param_info.param.name; });

// REP where the terminal repeats: a run of one glyph is written once and
// repeated, unchanged cells of the run included where that is shorter.
TEST(TerminalRenderer, RunsOfOneGlyphAreRepeatedWhereTheTerminalRepeats) {
  Screen screen;
  TerminalFeatures repeats = kErasesInColour;
  repeats.repeat = Repeats::any;
  TerminalRenderer with_rep = drawn(screen, ColourMode::true_colour, repeats);
  TerminalRenderer without = drawn(screen);
  for (int column = 11; column <= 40; ++column) screen.at(5, column) = {0xCD, 0x1E};  // ═
  screen.at(5, 41) = {'!', 0x1E};
  EXPECT_EQ(with_rep.frame(screen, true),
            framed("\x1b[5;11H\x1b[38;2;255;255;85;48;2;0;0;170m═\x1b[29b!"));
  std::string written;
  for (int i = 0; i < 30; ++i) written += "═";
  EXPECT_EQ(without.frame(screen, true),
            framed("\x1b[5;11H\x1b[38;2;255;255;85;48;2;0;0;170m" + written + "!"));
  // Two changes in a run: the cells between them repeated too.
  screen.at(5, 12) = screen.at(5, 39) = {0xDB, 0x1E};  // █
  for (int column = 13; column <= 38; ++column) screen.at(5, column) = {0xDB, 0x1E};
  EXPECT_EQ(with_rep.frame(screen, true), framed("\x1b[12G█\x1b[27b"));
  // Blanks too, where the terminal does not erase in the background colour.
  TerminalRenderer plain = renderer_for(ColourMode::true_colour, TerminalFeatures{.repeat = Repeats::any});
  std::string expected = "\x1b[0m\x1b[r\x1b[2J\x1b[48;2;0;0;0m \x1b[79b";
  for (int row = 2; row <= kRows; ++row) expected += "\n\r \x1b[79b";
  EXPECT_EQ(plain.frame(Screen{}, true), framed(expected));
}

// tmux repeats only an ASCII glyph with REP: runs of others are written out.
TEST(TerminalRenderer, WhereOnlyAsciiIsRepeatedOtherGlyphsAreWrittenOut) {
  Screen screen;
  TerminalRenderer ascii = drawn(screen, ColourMode::true_colour,
                                 {.background_colour_erase = true, .repeat = Repeats::ascii});
  for (int column = 1; column <= 10; ++column) {
    screen.at(3, column) = {0xC4, 0x07};  // ─
    screen.at(4, column) = {'=', 0x07};
  }
  std::string line;
  for (int i = 0; i < 10; ++i) line += "─";
  EXPECT_EQ(ascii.frame(screen, true), framed("\n\n\x1b[38;2;170;170;170m" + line + "\n\r=\x1b[9b"));
}

TEST(TerminalRenderer, PaletteModesSendIndexedColours) {
  Screen screen;
  TerminalRenderer in_256 = drawn(screen, ColourMode::palette_256);
  TerminalRenderer in_16 = drawn(screen, ColourMode::palette_16);
  screen.at(1, 1) = {'a', 0x6E};  // yellow on brown
  screen.at(1, 2) = {'b', 0x01};  // blue on black
  EXPECT_EQ(in_256.frame(screen, true),
            framed("\x1b[38;5;227;48;5;130ma\x1b[38;5;19;48;5;16mb"));
  EXPECT_EQ(in_16.frame(screen, true), framed("\x1b[93;43ma\x1b[34;40mb"));
  // As the Linux console reads them: bright as bold, normal with bold off
  // (a bold left on would brighten it), no bright backgrounds.
  TerminalRenderer console =
      drawn(screen, ColourMode::palette_16, {.bright = BrightColours::bold});
  screen.palette[7] = 63;  // colour 7 turned white
  screen.at(1, 3) = {'c', 0x77};
  console.invalidate();
  const std::string bytes = console.frame(screen, true);
  EXPECT_NE(bytes.find("\x1b[1;33;43ma\x1b[22;34;40mb\x1b[1;37;47mc"), std::string::npos)
      << bytes;
}

TEST(TerminalRenderer, InvalidateRepaintsWholeAndHandedOverFrontSendsNothing) {
  Screen screen;
  screen.at(12, 40) = {'Q', 0x0F};
  TerminalRenderer renderer = drawn(screen);
  TerminalRenderer next = renderer_for();
  next.set_front(renderer.front());
  EXPECT_EQ(next.frame(screen, true), "");
  renderer.invalidate();
  std::string out = renderer.frame(screen, true);
  EXPECT_TRUE(out.find("\x1b[2J") != std::string::npos);
  EXPECT_TRUE(out.find("Q") != std::string::npos);
}


// Rows whose content moved sideways, as a drifting star field's do, are
// shifted with deletes and inserts of cells (where the terminal does them
// and its right edge is the picture's) instead of drawn again star by star.
// A blue sky with white stars in row 5 and a grey box in columns 30-50 of
// rows 4-6; only row 5 changes.
Screen sky_with_stars(const std::vector<int>& columns, bool box = false) {
  Screen screen;
  for (Cell& cell : screen.cells) cell = {' ', 0x10};
  if (box) {
    for (int row = 4; row <= 6; ++row)
      for (int column = 30; column <= 50; ++column) screen.at(row, column) = {' ', 0x70};
  }
  for (int column : columns) screen.at(5, column) = {'*', 0x1F};
  return screen;
}

struct ShiftCase {
  const char* name;
  Screen before, after;
  std::string bytes;  // the second frame's body where the terminal shifts
};

std::vector<ShiftCase> shift_cases() {
  return {
      {"Left", sky_with_stars({3, 10, 30, 50, 70}), sky_with_stars({2, 9, 29, 49, 69}),
       "\x1b[2G\x1b[P"},
      {"LeftWithAStarComingInAtTheEnd", sky_with_stars({1, 10, 30, 50, 70}),
       sky_with_stars({9, 29, 49, 69, 80}), "\r\x1b[P\x1b[80G*"},
      {"RightByTwo", sky_with_stars({10, 30, 50, 70}), sky_with_stars({12, 32, 52, 72}),
       "\x1b[10G\x1b[2@"},
      {"OnlyTheRightHalf", sky_with_stars({10, 20, 45, 55, 65, 75}),
       sky_with_stars({10, 20, 44, 54, 64, 74}), "\x1b[44G\x1b[P"},
      {"AroundABox", sky_with_stars({5, 10, 20, 55, 60, 70}, true),
       sky_with_stars({4, 9, 19, 54, 59, 69}, true),
       // The pen is the box's grey: the sky's background first, for the
       // cells the shifts free; back in place just before the box.
       "\x1b[48;2;0;0;170m\x1b[5;4H\x1b[P\x1b[29G\x1b[@\x1b[54G\x1b[P"},
  };
}

TEST(TerminalRenderer, RowsThatMovedSidewaysAreShifted) {
  constexpr TerminalFeatures kShifts{.background_colour_erase = true, .shift_cells = true};
  for (const ShiftCase& c : shift_cases()) {
    TerminalRenderer renderer = drawn(c.before, ColourMode::true_colour, kShifts);
    EXPECT_EQ(renderer.frame(c.after, true), framed(c.bytes)) << c.name;
    EXPECT_EQ(renderer.frame(c.after, true), "") << c.name;
  }
}

// No shift where the terminal is not known to shift, nor on a wider
// terminal (cells would move in from outside the picture and out to it).
// Where the terminal fills freed cells in its default background, they are
// drawn again.
TEST(TerminalRenderer, NoShiftsWhereTheTerminalCannotShiftWithinThePicture) {
  const Screen before = sky_with_stars({3, 10, 30, 50, 70});
  const Screen after = sky_with_stars({2, 9, 29, 49, 69});
  const std::string drawn_again = " * \x1b[9G* \x1b[29G* \x1b[49G* \x1b[69G* ";
  struct Case {
    const char* name;
    TerminalFeatures features;
    int columns;
    std::string bytes;
  };
  const Case cases[] = {
      {"DoesNotShift", kErasesInColour, kColumns, "\r" + drawn_again},
      {"Wider", {.background_colour_erase = true, .shift_cells = true}, 100,
       "\x1b[5H" + drawn_again},
      {"FreesInTheDefaultBackground", {.shift_cells = true}, kColumns,
       "\x1b[5;2H\x1b[P\x1b[80G "},
  };
  for (const Case& c : cases) {
    TerminalRenderer renderer = drawn(before, ColourMode::true_colour, c.features, kRows, c.columns);
    EXPECT_EQ(renderer.frame(after, true), framed(c.bytes)) << c.name;
  }
}


// Rows whose content moved down a row and a cell to the right, as a title's
// letters do: scrolled where the terminal cannot shift, shifted in place
// where that is shorter than scrolling and drawing the row scrolled in.
TEST(TerminalRenderer, RowsThatMovedDownAndSidewaysAreShiftedWhereThatIsShorter) {
  const std::string text = "Mister Quobble fragt: Wie geht es dir heute?";
  const auto rows_at = [&](int first_column) {
    Screen screen;
    for (int row = 5; row <= 8; ++row)
      for (std::size_t i = 0; i < text.size(); ++i)
        screen.at(row, first_column - (row - 5) + static_cast<int>(i)) = {
            static_cast<std::uint8_t>(text[i]), 0x1E};
    return screen;
  };
  const Screen before = rows_at(14), after = rows_at(15);
  constexpr TerminalFeatures kShifts{.background_colour_erase = true, .shift_cells = true};
  TerminalRenderer shifting = drawn(before, ColourMode::true_colour, kShifts);
  EXPECT_EQ(shifting.frame(after, true),
            framed("\x1b[48;2;0;0;0m\x1b[5;14H\x1b[@\n\b\x1b[@\n\b\x1b[@\n\b\x1b[@"));
  TerminalRenderer scrolling = drawn(before);
  EXPECT_EQ(scrolling.frame(after, true),
            framed("\x1b[5;8r\x1b[T\x1b[r\x1b[5H\x1b[48;2;0;0;0m\x1b[14X\x1b[15G\x1b[48;2;0;0;170m" +
                   text + "\x1b[48;2;0;0;0m\x1b[K"));
}

}  // namespace
}  // namespace platform
