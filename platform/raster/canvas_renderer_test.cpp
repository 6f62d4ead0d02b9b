#include "canvas_renderer.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A font whose every glyph has only its top left pixel set, and the blank
// glyph none.
Cp437Font corner_font() {
  Cp437Font font{};
  for (int code = 1; code < 256; ++code) font[static_cast<std::size_t>(code)][0] = 0x80;
  font[' '][0] = 0;
  return font;
}

constexpr std::uint8_t attr(int fg, int bg, bool blink = false) {
  return static_cast<std::uint8_t>(fg | (bg << 4) | (blink ? 0x80 : 0));
}

// The top left pixel of a cell (the glyph's one pixel) and one beside it.
std::uint32_t glyph_pixel(const CanvasRenderer& r, int row, int column) {
  return r.pixel((column - 1) * 8, (row - 1) * 16);
}
std::uint32_t background_pixel(const CanvasRenderer& r, int row, int column) {
  return r.pixel((column - 1) * 8 + 5, (row - 1) * 16 + 9);
}

TEST(CanvasRenderer, DrawsGlyphsInThePaletteColoursAndOnlyWhatChanged) {
  CanvasRenderer renderer(corner_font());
  Screen screen;
  screen.at(3, 10) = {'A', attr(14, 1)};
  const auto first = renderer.frame(screen, true);
  EXPECT_EQ(renderer.cells_drawn(), kRows * kColumns);
  EXPECT_EQ(first.width, 640);
  EXPECT_EQ(first.height, 400);
  EXPECT_EQ(glyph_pixel(renderer, 3, 10), 0xFFFF55u);       // yellow
  EXPECT_EQ(background_pixel(renderer, 3, 10), 0x0000AAu);  // on blue
  EXPECT_EQ(background_pixel(renderer, 1, 1), 0x000000u);

  // Nothing changed: nothing drawn.
  EXPECT_TRUE(renderer.frame(screen, true).empty());
  // One cell changed: only its 8 x 16 pixels.
  screen.at(20, 70) = {'B', attr(7, 4)};
  const auto one = renderer.frame(screen, true);
  EXPECT_EQ(renderer.cells_drawn(), kRows * kColumns + 1);
  EXPECT_EQ(one.x, 69 * 8);
  EXPECT_EQ(one.y, 19 * 16);
  EXPECT_EQ(one.width, 8);
  EXPECT_EQ(one.height, 16);
  EXPECT_EQ(background_pixel(renderer, 20, 70), 0xAA0000u);
  // Two cells: the rectangle around both.
  screen.at(2, 5).ch = 'x';
  screen.at(4, 8).ch = 'y';
  const auto two = renderer.frame(screen, true);
  EXPECT_EQ(two.x, 4 * 8);
  EXPECT_EQ(two.y, 16);
  EXPECT_EQ(two.width, 4 * 8);
  EXPECT_EQ(two.height, 3 * 16);
}

TEST(CanvasRenderer, PaletteChangesRedrawTheCellsOfThatColour) {
  CanvasRenderer renderer(corner_font());
  Screen screen;
  screen.at(5, 5) = {' ', attr(7, 1)};
  screen.at(6, 6) = {'C', attr(1, 0)};
  renderer.frame(screen, true);
  const int drawn = renderer.cells_drawn();
  screen.palette[1] = 62;  // blue shown as yellow
  renderer.frame(screen, true);
  EXPECT_EQ(renderer.cells_drawn(), drawn + 2);
  EXPECT_EQ(background_pixel(renderer, 5, 5), 0xFFFF55u);
  EXPECT_EQ(glyph_pixel(renderer, 6, 6), 0xFFFF55u);
}

TEST(CanvasRenderer, BlinkingCellsShowTheirBackgroundInTheHiddenPhase) {
  CanvasRenderer renderer(corner_font());
  Screen screen;
  screen.at(1, 1) = {'*', attr(15, 2, true)};
  screen.at(1, 2) = {' ', attr(15, 2, true)};
  renderer.frame(screen, true);
  EXPECT_EQ(glyph_pixel(renderer, 1, 1), 0xFFFFFFu);
  const int drawn = renderer.cells_drawn();
  renderer.frame(screen, false);
  EXPECT_EQ(glyph_pixel(renderer, 1, 1), 0x00AA00u);
  // The blinking blank looks the same in both phases: not drawn again.
  EXPECT_EQ(renderer.cells_drawn(), drawn + 1);
  // Neither is a blank whose only change is its invisible foreground.
  screen.at(1, 2).attr = attr(3, 2, true);
  renderer.frame(screen, false);
  EXPECT_EQ(renderer.cells_drawn(), drawn + 1);
}

}  // namespace
}  // namespace platform
