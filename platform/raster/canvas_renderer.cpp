/*
 * Keeps an RGBA picture in step with the text screen by redrawing cells whose visible look has
 * changed. For each cell, frame works out a glyph code and two final RGB colours, compares them
 * with front_ and passes differences to draw_cell, which writes pixels_. Since the comparison
 * follows the palette lookup, a palette change needs no separate signal. front_ must keep
 * describing what pixels_ holds, so both are updated together.
 */
#include "canvas_renderer.h"

#include <algorithm>

#include "display.h"

namespace platform {

CanvasRenderer::CanvasRenderer(const Cp437Font& font)
    : font_(font), pixels_(static_cast<std::size_t>(kWidth) * kHeight * 4, 0) {
  // Hidden cells and blanks are drawn as code 0, which relies on font_[0] having no set pixels, as
  // cp437_font leaves it.
  for (std::size_t code = 0; code < 256; ++code)
    blank_[code] = std::all_of(font_[code].begin(), font_[code].end(),
                               [](std::uint8_t row) { return row == 0; });
  // Opaque black until the first frame.
  for (std::size_t at = 3; at < pixels_.size(); at += 4) pixels_[at] = 0xFF;
}

std::uint32_t CanvasRenderer::pixel(int x, int y) const {
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * kWidth + x) * 4];
  return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

// The index counts cells row by row: 161 is column 1 of row 2, so x0 is 8 and y0 is 32.
void CanvasRenderer::draw_cell(int index, const Look& look) {
  const int x0 = index % kColumns * kGlyphWidth;
  const int y0 = index / kColumns * kGlyphHeight;
  const Glyph8x16& glyph = font_[look.ch];
  for (int row = 0; row < kGlyphHeight; ++row) {
    std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y0 + row) * kWidth + x0) * 4];
    const std::uint8_t bits = glyph[static_cast<std::size_t>(row)];
    for (int column = 0; column < kGlyphWidth; ++column, p += 4) {
      const std::uint32_t rgb = (bits & (0x80 >> column)) ? look.fg : look.bg;
      p[0] = static_cast<std::uint8_t>(rgb >> 16);
      p[1] = static_cast<std::uint8_t>(rgb >> 8);
      p[2] = static_cast<std::uint8_t>(rgb);
      p[3] = 0xFF;
    }
  }
}

CanvasRenderer::Rect CanvasRenderer::frame(const Screen& screen, bool blink_shown) {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = display_rgb(screen.palette[i]);
  int first_row = kRows, last_row = -1, first_column = kColumns, last_column = -1;
  for (int index = 0; index < kRows * kColumns; ++index) {
    const Cell& cell = screen.cells[static_cast<std::size_t>(index)];
    Look look{cell.ch, colours[cell.foreground()], colours[cell.background()]};
    // A blinking cell in its hidden phase shows only its background.
    if (cell.blinks() && !blink_shown) look.ch = 0;
    // Folding blanks into one look makes a space equal to a hidden blinking cell on the same
    // background.
    if (blank_[look.ch]) {
      look.ch = 0;
      look.fg = 0;
    }
    Look& shown = front_[static_cast<std::size_t>(index)];
    // A zeroed front_ looks like blanks on black; without the flag the first frame would skip such
    // cells.
    if (front_valid_ && shown == look) continue;
    shown = look;
    draw_cell(index, look);
    ++cells_drawn_;
    const int row = index / kColumns, column = index % kColumns;
    first_row = std::min(first_row, row);
    last_row = std::max(last_row, row);
    first_column = std::min(first_column, column);
    last_column = std::max(last_column, column);
  }
  front_valid_ = true;
  // last_row is still -1 when no cell was drawn.
  if (last_row < 0) return {};
  return {first_column * kGlyphWidth, first_row * kGlyphHeight,
          (last_column - first_column + 1) * kGlyphWidth, (last_row - first_row + 1) * kGlyphHeight};
}

}  // namespace platform
