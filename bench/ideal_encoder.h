// The reference for the renderer's bytes: the fewest bytes that bring the
// terminal from one picture to the next, cell by cell, under the renderer's
// contract (a synchronized update per frame, colours as the renderer sends
// them, no cursor position assumed after the last column).
//
// Each row is encoded by a search over every way to cover its changed cells:
// writing cells (changed ones, and unchanged ones where that is shorter than
// a move), the cheapest cursor move of all forms (absolute, by column, by
// row, relative forwards and back, carriage return, line feed, backspace,
// reverse index), erasing blank runs within the row or to its end, an erase
// of blank rows below, (optionally) repeating a glyph with REP, and
// (optionally) shifting the row's content sideways first with deletes and
// inserts of cells (CSI n P, CSI n @). It does not scroll. It counts bytes;
// it sends nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "terminal_renderer.h"

namespace bench {

class IdealEncoder {
 public:
  IdealEncoder(platform::ColourMode mode, bool repeat, bool shift = true)
      : mode_(mode), repeat_(repeat), shift_(shift) {}

  // The bytes of the cheapest update to `next`; 0 when nothing changed. The
  // first picture is taken as already shown.
  std::size_t frame(const platform::Screen& next, bool blink_shown);

  // The colour state of the terminal: -1 where not known.
  struct Pen {
    std::int64_t fg = -1, bg = -1;
    int blink = -1;
    friend bool operator==(const Pen&, const Pen&) = default;
  };

 private:
  struct RowEnd {
    int cost = 0;
    int column = 0;  // the cursor's column afterwards (0: not known)
    Pen pen;
  };
  // The cheapest way to draw row `row` over `front` (its 80 cells as the
  // terminal shows them).
  RowEnd encode_row(const platform::GlyphBuffer& next, int row, const platform::Glyph* front,
                    int from_row, int from_column, const Pen& pen) const;
  // The same with the row's content shifted first, where that is cheaper.
  RowEnd encode_row_with_shifts(const platform::GlyphBuffer& next, int row, int from_row,
                                int from_column, const Pen& pen) const;

  platform::ColourMode mode_;
  bool repeat_;
  bool shift_;
  bool shown_ = false;
  platform::GlyphBuffer front_{};
  // The terminal's colours and cursor, kept from one frame to the next.
  Pen pen_;
  int cursor_row_ = 0, cursor_column_ = 0;
};

// The glyphs a screen shows in a blink phase, as the renderer draws them.
platform::GlyphBuffer glyphs_of(const platform::Screen& screen, bool blink_shown);

}  // namespace bench
