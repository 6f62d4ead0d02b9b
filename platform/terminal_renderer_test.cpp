/*
 * Compares the output of TerminalRenderer, byte for byte in nearly all cases, with the escape
 * sequences a terminal should receive. A typical case draws a Screen once, changes a few cells and
 * checks what the next frame sends. The renderer keeps what it sent last, so the order of the
 * frame calls is part of each test: a repeated call with nothing changed gives an empty string.
 * The colour tests check the conversions on which those sequences rest.
 */
#include "terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace platform {
namespace {

// A renderer that has drawn `screen` already.
TerminalRenderer drawn(const Screen& screen, ColourMode mode = ColourMode::true_colour) {
  // The bytes of this first frame are dropped; only the renderer's record of what the terminal now
  // shows matters to the caller.
  TerminalRenderer renderer(mode);
  renderer.frame(screen, true);
  return renderer;
}

// Puts `body` between the start and end of a synchronized update (private mode 2026). A frame
// without changes is "", not this pair around nothing.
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
  // Entries 0 to 15 differ between terminals, so black and white are expected from the colour
  // cube, which runs from 16 to 231.
  EXPECT_EQ(nearest_256(0x000000), 16);
  EXPECT_EQ(nearest_256(0xFFFFFF), 231);
  EXPECT_EQ(nearest_256(0x0000AA), 19);   // cube (0, 0, 3): 0000AF
  EXPECT_EQ(nearest_256(0xAA5500), 130);  // cube (3, 1, 0): AF5F00
  EXPECT_EQ(nearest_256(0x555555), 240);  // grey 585858
  // The 16 terminal colours count red as 1 and blue as 4, the reverse of the attribute colours, so
  // index 1 is AA0000 here.
  const std::uint32_t order[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                   0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                   0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(nearest_16(order[i]), i);
  EXPECT_EQ(nearest_16(0xAAAA00), 3);
}

TEST(TerminalRenderer, FirstFrameClearsAndDrawsEverything) {
  Screen screen;
  screen.at(1, 1) = {219, 0x1E};  // █ yellow on blue
  screen.at(1, 2) = {0, 0x07};    // code 0 shows as a blank
  TerminalRenderer renderer(ColourMode::true_colour);
  std::string out = renderer.frame(screen, true);
  ASSERT_TRUE(out.starts_with("\x1b[?2026h\x1b[0m\x1b[H\x1b[2J"
                              "\x1b[38;2;255;255;85;48;2;0;0;170m█"
                              "\x1b[38;2;170;170;170;48;2;0;0;0m   "));
  EXPECT_TRUE(out.ends_with("\x1b[?2026l"));
  // Moves to each row start; the 1998 further cells of one colour need no SGR.
  EXPECT_NE(out.find("\x1b[2H"), std::string::npos);
  EXPECT_NE(out.find("\x1b[25H"), std::string::npos);
  // Counting 'm' counts colour sequences only because no cell of this screen shows that letter.
  EXPECT_EQ(std::count(out.begin(), out.end(), 'm'), 3);  // 0m and two colour changes
  EXPECT_EQ(renderer.frame(screen, true), "");
}

TEST(TerminalRenderer, SmallChangeSendsOnlyThatCell) {
  Screen screen;
  TerminalRenderer renderer = drawn(screen);
  screen.at(10, 20) = {0x84, 0x0C};  // ä in light red
  // Both colours are sent although the background was black before: a frame does not rely on the
  // colours the last one left.
  EXPECT_EQ(renderer.frame(screen, true),
            framed("\x1b[10;20H\x1b[38;2;255;85;85;48;2;0;0;0mä"));
  // Two neighbours and a cell further on the same row: one move by column.
  screen.at(10, 21) = {'x', 0x0C};
  screen.at(10, 22) = {'y', 0x4C};
  screen.at(10, 30) = {'z', 0x4C};
  // Only the background differs between x and y, so y sends just that half. After y the cursor
  // stands in column 23, and z in column 30 needs a move but no colour.
  EXPECT_EQ(renderer.frame(screen, true),
            framed("\x1b[10;21H\x1b[38;2;255;85;85;48;2;0;0;0mx\x1b[48;2;170;0;0my"
                   "\x1b[30Gz"));
}

TEST(TerminalRenderer, LastColumnForcesAnExplicitMove) {
  Screen screen;
  TerminalRenderer renderer = drawn(screen);
  screen.at(3, 80) = {'a', 0x07};
  screen.at(4, 1) = {'b', 0x07};
  // After a character in column 80 the cursor's place depends on the terminal's pending wrap, so
  // row 4 is addressed outright. Its column 1 is left out as the default.
  EXPECT_EQ(renderer.frame(screen, true),
            framed("\x1b[3;80H\x1b[38;2;170;170;170;48;2;0;0;0ma\x1b[4Hb"));
}

TEST(TerminalRenderer, PaletteChangeResendsExactlyTheCellsOfThatColour) {
  Screen screen;
  screen.at(2, 5) = {'A', 0x04};
  screen.at(7, 9) = {'B', 0x40};  // black on red
  screen.at(8, 1) = {'C', 0x02};  // green: unaffected
  TerminalRenderer renderer = drawn(screen);
  // No cell changes here, only what entry 4 looks like: 63 is white. It counts as foreground in
  // 0x04 and as background in 0x40.
  screen.palette[4] = 63;
  EXPECT_EQ(renderer.frame(screen, true),
            framed("\x1b[2;5H\x1b[38;2;255;255;255;48;2;0;0;0mA"
                   "\x1b[7;9H\x1b[38;2;0;0;0;48;2;255;255;255mB"));
}

TEST(TerminalRenderer, BlinkingCellsAlternate) {
  Screen screen;
  // Bit 7 asks for blinking and the rest is 0x1E, so the background is colour 1, not 9.
  screen.at(5, 5) = {'*', 0x80 | 0x1E};
  TerminalRenderer renderer = drawn(screen);
  EXPECT_EQ(renderer.frame(screen, false),
            framed("\x1b[5;5H\x1b[38;2;255;255;85;48;2;0;0;170m "));
  EXPECT_EQ(renderer.frame(screen, false), "");
  EXPECT_EQ(renderer.frame(screen, true),
            framed("\x1b[5;5H\x1b[38;2;255;255;85;48;2;0;0;170m*"));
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
  // SGR 5 hands the blinking over to the terminal. The '-' does not blink and is already right, so
  // it is not sent.
  EXPECT_EQ(renderer.final_frame(screen),
            framed("\x1b[5;5H\x1b[5;38;2;255;255;85;48;2;0;0;170m*+"));
  // A cell drawn in its visible phase is sent again, now marked.
  TerminalRenderer shown = drawn(screen);
  EXPECT_EQ(shown.final_frame(screen),
            framed("\x1b[5;5H\x1b[5;38;2;255;255;85;48;2;0;0;170m*+"));
}

TEST(TerminalRenderer, PaletteModesSendIndexedColours) {
  Screen screen;
  TerminalRenderer in_256 = drawn(screen, ColourMode::palette_256);
  TerminalRenderer in_16 = drawn(screen, ColourMode::palette_16);
  screen.at(1, 1) = {'a', 0x6E};  // yellow on brown
  screen.at(1, 2) = {'b', 0x01};  // blue on black
  // Yellow FFFF55 is cube (5, 5, 1): 16 + 180 + 30 + 1 = 227. In 16 colours it is bright entry 3,
  // sent as 90 + 3, and brown behind it is 40 + 3.
  EXPECT_EQ(in_256.frame(screen, true),
            framed("\x1b[H\x1b[38;5;227;48;5;130ma\x1b[38;5;19;48;5;16mb"));
  EXPECT_EQ(in_16.frame(screen, true), framed("\x1b[H\x1b[93;43ma\x1b[34;40mb"));
}

TEST(TerminalRenderer, InvalidateRepaintsWholeAndHandedOverFrontSendsNothing) {
  Screen screen;
  screen.at(12, 40) = {'Q', 0x0F};
  TerminalRenderer renderer = drawn(screen);
  TerminalRenderer next(ColourMode::true_colour);
  // `next` takes over the record of what the terminal shows, so it has nothing to send for the
  // same screen.
  next.set_front(renderer.front());
  EXPECT_EQ(next.frame(screen, true), "");
  renderer.invalidate();
  std::string out = renderer.frame(screen, true);
  EXPECT_TRUE(out.find("\x1b[2J") != std::string::npos);
  EXPECT_TRUE(out.find("Q") != std::string::npos);
}

}  // namespace
}  // namespace platform
