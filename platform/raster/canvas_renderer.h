// Draws the console screen into a 640 x 400 RGBA picture, the VGA text
// screen's pixels: 80 x 25 cells of 8 x 16 pixels, the colours through the
// palette, blinking cells blank in their hidden phase.
//
// The renderer keeps what each cell of the picture shows; a frame redraws
// only the cells that look different and says which rectangle changed, so
// the page copies no more than that to the canvas.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "psf_font.h"
#include "screen.h"

namespace platform {

class CanvasRenderer {
 public:
  static constexpr int kWidth = kColumns * kGlyphWidth;   // 640
  static constexpr int kHeight = kRows * kGlyphHeight;    // 400

  // Pixels of the picture that a frame changed; empty when none did.
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width == 0 || height == 0; }
  };

  explicit CanvasRenderer(const Cp437Font& font);

  // Brings the picture to `screen` in the given blink phase.
  Rect frame(const Screen& screen, bool blink_shown);

  // RGBA bytes, row by row from the top left (kWidth * kHeight * 4).
  const std::uint8_t* pixels() const { return pixels_.data(); }
  // 0xRRGGBB of the pixel at (x, y).
  std::uint32_t pixel(int x, int y) const;

  // Cells whose look the last frames changed (for the tests).
  int cells_drawn() const { return cells_drawn_; }

 private:
  // What a cell shows: a glyph in two colours. A blank's foreground is
  // invisible and counts as 0.
  struct Look {
    std::uint8_t ch = 0;
    std::uint32_t fg = 0, bg = 0;
    bool operator==(const Look&) const = default;
  };

  void draw_cell(int index, const Look& look);

  Cp437Font font_;
  std::array<bool, 256> blank_{};
  std::vector<std::uint8_t> pixels_;
  std::array<Look, kRows * kColumns> front_{};
  bool front_valid_ = false;
  int cells_drawn_ = 0;
};

}  // namespace platform
