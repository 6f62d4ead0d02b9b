// What a terminal does to a row when cells are deleted (CSI n P) or inserted
// (CSI n @) in it. The renderer keeps its picture of the terminal by it; the
// benchmarks' reference encoder counts its shifts by it.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "terminal_renderer.h"

namespace platform {

// Cells deleted at `column` (count > 0: the rest of the row moves left and
// blanks come in at its end) or inserted there (count < 0: the rest moves
// right and off the end).
struct RowShift {
  int column = 0;
  int count = 0;
};

// Shifts one row of cells (column 1 first) as the terminal does; `fill` is
// how the freed cells look.
inline void shift_cells(Glyph* cells, const RowShift& shift, const Glyph& fill) {
  const int first = shift.column - 1;
  const int count = std::min(std::abs(shift.count), kColumns - first);
  if (shift.count > 0) {
    std::copy(cells + first + count, cells + kColumns, cells + first);
    std::fill(cells + kColumns - count, cells + kColumns, fill);
  } else {
    std::copy_backward(cells + first, cells + kColumns - count, cells + kColumns);
    std::fill(cells + first, cells + first + count, fill);
  }
}

}  // namespace platform
