#include "ideal_encoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <climits>
#include <string>
#include <vector>

#include "terminal_row_shift.h"
#include "text.h"

namespace bench {

namespace {

using platform::Glyph;
using platform::GlyphBuffer;
using platform::kColumns;
using platform::kRows;
using platform::RowShift;
using Pen = IdealEncoder::Pen;

constexpr int kFrameBytes = 16;  // CSI ? 2026 h and l around each update

int digits(int value) { return value >= 100 ? 3 : value >= 10 ? 2 : 1; }

std::size_t cell(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
}

bool blank(const Glyph& glyph) { return glyph.ch == U' '; }

bool looks_same(const Glyph& a, const Glyph& b) {
  return a.ch == b.ch && a.bg == b.bg && (a.ch == U' ' || (a.fg == b.fg && a.blink == b.blink));
}

int utf8_length(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }

// Bytes of one colour's parameters in an SGR sequence.
int colour_length(platform::ColourMode mode, std::uint32_t rgb, bool foreground) {
  switch (mode) {
    case platform::ColourMode::true_colour:
      return 5 + digits(static_cast<int>((rgb >> 16) & 0xFF)) + 1 +
             digits(static_cast<int>((rgb >> 8) & 0xFF)) + 1 + digits(static_cast<int>(rgb & 0xFF));
    case platform::ColourMode::palette_256:
      return 5 + digits(platform::nearest_256(rgb));
    case platform::ColourMode::palette_16:
      // 30-37 and 90-97; 40-47 and 100-107.
      return !foreground && platform::nearest_16(rgb) >= 8 ? 3 : 2;
  }
  return 0;
}

// Bytes of the SGR sequence that makes `pen` right for `glyph`, and the pen
// afterwards.
int pen_cost(platform::ColourMode mode, Pen& pen, const Glyph& glyph) {
  const bool fg_changes = !blank(glyph) && pen.fg != glyph.fg;
  const bool bg_changes = pen.bg != glyph.bg;
  const bool blink_changes = !blank(glyph) && pen.blink != (glyph.blink ? 1 : 0);
  if (!fg_changes && !bg_changes && !blink_changes) return 0;
  int length = 3;  // CSI ... m
  int parts = 0;
  if (blink_changes) {
    length += glyph.blink ? 1 : 2;
    ++parts;
  }
  if (fg_changes) {
    length += colour_length(mode, glyph.fg, true);
    ++parts;
  }
  if (bg_changes) {
    length += colour_length(mode, glyph.bg, false);
    ++parts;
  }
  length += parts - 1;
  if (fg_changes) pen.fg = glyph.fg;
  if (bg_changes) pen.bg = glyph.bg;
  if (blink_changes) pen.blink = glyph.blink ? 1 : 0;
  return length;
}

// CSI n <final>, where n = 1 may be left out.
int relative(int n) { return n == 1 ? 3 : 3 + digits(n); }

// The cheapest move of the cursor on a terminal of the picture's size (no
// scroll region set), from (from_row, from_column), either 0 when not known.
int move_cost(int from_row, int from_column, int row, int column) {
  int best = row == 1 && column == 1 ? 3 : 3 + digits(row) + (column == 1 ? 0 : 1 + digits(column));
  if (from_row == 0) return best;
  int vertical = INT_MAX;
  if (row == from_row) {
    vertical = 0;
  } else if (row > from_row) {
    vertical = std::min({row - from_row, relative(row - from_row), 3 + digits(row)});
  } else {
    vertical = std::min({2 * (from_row - row), relative(from_row - row), 3 + digits(row)});
  }
  // The column: by CR, absolute, relative, or backspaces; a line feed and a
  // reverse index keep it.
  int horizontal = 3 + (column == 1 ? 0 : digits(column));       // CHA
  horizontal = std::min(horizontal, column == 1 ? 1 : 1 + relative(column - 1));  // CR, CUF
  if (from_column != 0) {
    if (column == from_column) horizontal = 0;
    if (column > from_column) horizontal = std::min(horizontal, relative(column - from_column));
    if (column < from_column) {
      horizontal = std::min({horizontal, relative(from_column - column), from_column - column});
    }
  }
  return std::min(best, vertical + horizontal);
}

}  // namespace

GlyphBuffer glyphs_of(const platform::Screen& screen, bool blink_shown) {
  GlyphBuffer glyphs;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const platform::Cell& c = screen.cells[i];
    Glyph glyph{U' ', platform::display_rgb(screen.palette[c.attr & 0x0F]),
                platform::display_rgb(screen.palette[(c.attr >> 4) & 0x07])};
    if (c.ch != 0 && ((c.attr & 0x80) == 0 || blink_shown)) glyph.ch = platform::cp437_to_unicode(c.ch);
    glyphs[i] = glyph;
  }
  return glyphs;
}

IdealEncoder::RowEnd IdealEncoder::encode_row(const GlyphBuffer& next, int row, const Glyph* front,
                                              int from_row, int from_column,
                                              const Pen& start_pen) const {
  const auto changed = [&](int column) {
    return !looks_same(next[cell(row, column)], front[column - 1]);
  };
  // next_changed[c]: the first changed column at or after c (0: none).
  std::vector<int> next_changed(kColumns + 2, 0);
  for (int column = kColumns; column >= 1; --column)
    next_changed[static_cast<std::size_t>(column)] =
        changed(column) ? column : next_changed[static_cast<std::size_t>(column + 1)];
  const int first = next_changed[1];

  struct State {
    Pen pen;
    int cost;
  };
  // states[p]: the cursor at column p, every changed cell before p done.
  std::vector<std::vector<State>> states(kColumns + 2);
  const auto relax = [&](int column, const Pen& pen, int cost) {
    auto& here = states[static_cast<std::size_t>(column)];
    for (State& state : here) {
      if (state.pen == pen) {
        state.cost = std::min(state.cost, cost);
        return;
      }
    }
    here.push_back({pen, cost});
  };
  RowEnd best{INT_MAX, 0, {}};
  const auto finish = [&](int cost, int column, const Pen& pen) {
    if (cost < best.cost) best = {cost, column, pen};
  };
  // Where the row is entered: at its first change, or a few unchanged cells
  // before it, or at its start.
  for (int column : {first, first - 1, first - 2, first - 3, 1}) {
    if (column < 1 || column > first) continue;
    relax(column, start_pen, move_cost(from_row, from_column, row, column));
  }

  for (int p = 1; p <= kColumns; ++p) {
    for (const State& state : states[static_cast<std::size_t>(p)]) {
      const int after = next_changed[static_cast<std::size_t>(p)];
      if (after == 0) {
        finish(state.cost, p, state.pen);
        continue;
      }
      const Glyph& glyph = next[cell(row, p)];
      // Write the cell.
      {
        Pen pen = state.pen;
        const int cost = state.cost + pen_cost(mode_, pen, glyph) + utf8_length(glyph.ch);
        if (p == kColumns) {
          finish(cost, 0, pen);
        } else {
          relax(p + 1, pen, cost);
        }
      }
      // Move on to the next change.
      if (after > p) relax(after, state.pen, state.cost + move_cost(row, p, row, after));
      // The run of cells from p that look like this one, and the last
      // change in it.
      int run_end = p;
      while (run_end < kColumns && looks_same(next[cell(row, run_end + 1)], glyph) &&
             (blank(glyph) || next[cell(row, run_end + 1)].fg == glyph.fg))
        ++run_end;
      int last_change = p;
      for (int c = p; c <= run_end; ++c)
        if (changed(c)) last_change = c;
      if (blank(glyph)) {
        for (int end : {run_end, last_change}) {
          Pen pen = state.pen;
          const int erase = state.cost + pen_cost(mode_, pen, glyph) + relative(end - p + 1);
          const int rest = end == kColumns ? 0 : next_changed[static_cast<std::size_t>(end + 1)];
          if (rest == 0) {
            finish(erase, p, pen);
          } else {
            relax(rest, pen, erase + move_cost(row, p, row, rest));
          }
        }
        if (run_end == kColumns) {
          Pen pen = state.pen;
          finish(state.cost + pen_cost(mode_, pen, glyph) + 3, p, pen);
        }
      }
      if (repeat_) {
        for (int end : {run_end, last_change}) {
          if (end <= p) continue;
          Pen pen = state.pen;
          const int cost = state.cost + pen_cost(mode_, pen, glyph) + utf8_length(glyph.ch) +
                           relative(end - p);
          if (end == kColumns) {
            finish(cost, 0, pen);
          } else {
            relax(end + 1, pen, cost);
          }
        }
      }
    }
  }
  for (const State& state : states[kColumns + 1]) finish(state.cost, 0, state.pen);
  return best;
}

namespace {

constexpr int kMostShift = 24;
constexpr std::size_t kMostOffsets = 6;

// Plans of shifts for a row over the given offsets (0 among them): the
// cheapest by an estimate in which a changed cell costs its glyph, a move
// where the cell before it was right, and its background's colour where
// another background was last written; a shift costs a move and its
// sequence.
std::vector<RowShift> plan(platform::ColourMode mode, const Glyph* next, const Glyph* front,
                           const Glyph& fill, const std::vector<int>& offsets) {
  // Backgrounds by index; the last slot for any other.
  std::vector<std::uint32_t> bgs;
  std::array<std::size_t, kColumns> bg_of{};
  for (int x = 0; x < kColumns; ++x) {
    auto at = std::find(bgs.begin(), bgs.end(), next[x].bg);
    if (at == bgs.end()) at = bgs.insert(bgs.end(), next[x].bg);
    bg_of[static_cast<std::size_t>(x)] = static_cast<std::size_t>(at - bgs.begin());
  }
  const std::size_t nb = bgs.size() + 1, ks = offsets.size(), per_x = ks * 2 * nb;
  struct Way {
    int cost = INT_MAX, from = -1, shift = 0;
  };
  std::vector<Way> ways(static_cast<std::size_t>(kColumns + 1) * per_x);
  const auto index = [&](int x, std::size_t k, int m, std::size_t b) {
    return static_cast<std::size_t>(x) * per_x + (k * 2 + static_cast<std::size_t>(m)) * nb + b;
  };
  const auto shown = [&](int x, int offset) -> const Glyph& {
    const int from = x + offset;
    return from >= 0 && from < kColumns ? front[from] : fill;
  };
  const auto cell_cost = [&](int x, const Glyph& here, int& m, std::size_t& b) {
    if (looks_same(next[x], here)) {
      m = 0;
      return 0;
    }
    int cost = utf8_length(next[x].ch) + (m ? 0 : 4);
    const std::size_t bg = bg_of[static_cast<std::size_t>(x)];
    if (bg != b) cost += 3 + colour_length(mode, next[x].bg, false);
    // A glyph's own colour, unless the glyph before it had it.
    if (!blank(next[x]) && !(m && x > 0 && !blank(next[x - 1]) && next[x - 1].fg == next[x].fg))
      cost += 1 + colour_length(mode, next[x].fg, true);
    m = 1;
    b = bg;
    return cost;
  };
  const auto relax = [&](std::size_t to, int cost, std::size_t from, int shift) {
    if (cost < ways[to].cost) ways[to] = Way{cost, static_cast<int>(from), shift};
  };
  ways[index(0, 0, 0, nb - 1)].cost = 0;
  for (int x = 0; x < kColumns; ++x) {
    for (std::size_t k = 0; k < ks; ++k) {
      for (int m = 0; m < 2; ++m) {
        for (std::size_t b = 0; b < nb; ++b) {
          const std::size_t here = index(x, k, m, b);
          const int cost = ways[here].cost;
          if (cost == INT_MAX) continue;
          int m2 = m;
          std::size_t b2 = b;
          const int c = cell_cost(x, shown(x, offsets[k]), m2, b2);
          relax(index(x + 1, k, m2, b2), cost + c, here, 0);
          for (std::size_t k2 = 0; k2 < ks; ++k2) {
            const int d = offsets[k2] - offsets[k];
            if (d == 0 || (d < 0 && x - d > kColumns)) continue;
            int total = cost + 4 + relative(std::abs(d));
            m2 = m;
            b2 = b;
            if (d > 0) {
              total += cell_cost(x, shown(x, offsets[k2]), m2, b2);
              relax(index(x + 1, k2, m2, b2), total, here, d);
            } else {
              for (int i = x; i < x - d; ++i) total += cell_cost(i, fill, m2, b2);
              relax(index(x - d, k2, m2, b2), total, here, d);
            }
          }
        }
      }
    }
  }
  std::size_t end = index(kColumns, 0, 0, 0);
  for (std::size_t i = end; i < ways.size(); ++i)
    if (ways[i].cost < ways[end].cost) end = i;
  std::vector<RowShift> shifts;
  for (std::size_t at = end; ways[at].from >= 0; at = static_cast<std::size_t>(ways[at].from)) {
    if (ways[at].shift != 0)
      shifts.push_back({static_cast<int>(static_cast<std::size_t>(ways[at].from) / per_x) + 1,
                        ways[at].shift});
  }
  std::reverse(shifts.begin(), shifts.end());
  return shifts;
}

}  // namespace

// The row drawn as it is, and after the plans of shifts over the six
// offsets that would leave the most cells right, alone and together, with
// the background the freed cells need set first or not: the cheapest of
// them all.
IdealEncoder::RowEnd IdealEncoder::encode_row_with_shifts(const GlyphBuffer& next, int row,
                                                          int from_row, int from_column,
                                                          const Pen& pen) const {
  const Glyph* front = &front_[cell(row, 1)];
  RowEnd best = encode_row(next, row, front, from_row, from_column, pen);
  if (!shift_) return best;
  const Glyph* wanted = &next[cell(row, 1)];
  std::vector<std::pair<int, int>> gains;
  for (int d = -kMostShift; d <= kMostShift; ++d) {
    if (d == 0) continue;
    int gain = 0;
    for (int x = 0; x < kColumns; ++x) {
      const int from = x + d;
      if (from >= 0 && from < kColumns && !blank(wanted[x]) && !looks_same(wanted[x], front[x]) &&
          looks_same(wanted[x], front[from]))
        ++gain;
    }
    if (gain >= 2) gains.emplace_back(gain, d);
  }
  if (gains.empty()) return best;
  std::sort(gains.rbegin(), gains.rend());
  if (gains.size() > kMostOffsets) gains.resize(kMostOffsets);
  // Each shift alone, the best three together, and all of them together.
  std::vector<std::vector<int>> offset_sets;
  std::vector<int> all{0};
  for (const auto& [gain, d] : gains) {
    offset_sets.push_back({0, d});
    all.push_back(d);
    if (all.size() == 4 && gains.size() > 3) offset_sets.push_back(all);
  }
  if (all.size() > 2) offset_sets.push_back(all);
  // The backgrounds the freed cells can have: the current one, or the row
  // end's set first.
  std::vector<std::int64_t> fills{pen.bg};
  const std::uint32_t end_bg = wanted[kColumns - 1].bg;
  if (pen.bg != end_bg) fills.push_back(end_bg);
  for (const std::int64_t fill_bg : fills) {
    Pen start = pen;
    int cost = 0;
    if (fill_bg != pen.bg) cost += pen_cost(mode_, start, Glyph{U' ', 0, end_bg});
    const Glyph fill = fill_bg < 0 ? Glyph{0xFFFFFFFF, 0, 0}
                                   : Glyph{U' ', 0, static_cast<std::uint32_t>(fill_bg)};
    for (const std::vector<int>& offsets : offset_sets) {
      const std::vector<RowShift> shifts = plan(mode_, wanted, front, fill, offsets);
      if (shifts.empty()) continue;
      std::array<Glyph, kColumns> shifted;
      std::copy_n(front, kColumns, shifted.begin());
      int total = cost, row_now = from_row, column_now = from_column;
      for (const RowShift& shift : shifts) {
        total += move_cost(row_now, column_now, row, shift.column) + relative(std::abs(shift.count));
        row_now = row;
        column_now = shift.column;
        platform::shift_cells(shifted.data(), shift, fill);
      }
      if (total >= best.cost) continue;
      if (std::equal(shifted.begin(), shifted.end(), wanted, looks_same)) {
        best = {total, column_now, start};
        continue;
      }
      RowEnd end = encode_row(next, row, shifted.data(), row_now, column_now, start);
      if (total + end.cost < best.cost) {
        end.cost += total;
        best = end;
      }
    }
  }
  return best;
}

std::size_t IdealEncoder::frame(const platform::Screen& screen, bool blink_shown) {
  const GlyphBuffer next = glyphs_of(screen, blink_shown);
  if (!shown_) {
    front_ = next;
    shown_ = true;
    return 0;
  }
  int total = 0, from_row = cursor_row_, from_column = cursor_column_;
  bool any = false;
  for (int row = 1; row <= kRows; ++row) {
    bool row_changed = false;
    for (int column = 1; column <= kColumns && !row_changed; ++column)
      row_changed = !looks_same(next[cell(row, column)], front_[cell(row, column)]);
    if (!row_changed) continue;
    any = true;
    // The rows from here down blank in one background: one erase below, if
    // that is cheaper than the rows one by one.
    bool bottom_blank = true;
    const Glyph& corner = next[cell(row, 1)];
    for (std::size_t i = cell(row, 1); i < next.size() && bottom_blank; ++i)
      bottom_blank = blank(next[i]) && next[i].bg == corner.bg;
    int rows_cost = 0, end_row = from_row, end_column = from_column;
    Pen end_pen = pen_;
    for (int r = row; r <= kRows; ++r) {
      bool changes = false;
      for (int column = 1; column <= kColumns && !changes; ++column)
        changes = !looks_same(next[cell(r, column)], front_[cell(r, column)]);
      if (!changes) continue;
      const RowEnd end = encode_row_with_shifts(next, r, end_row, end_column, end_pen);
      rows_cost += end.cost;
      end_row = r;
      end_column = end.column;
      end_pen = end.pen;
      if (!bottom_blank) break;  // the rows are encoded one at a time
    }
    if (bottom_blank) {
      Pen pen = pen_;
      const int erase = move_cost(from_row, from_column, row, 1) + pen_cost(mode_, pen, corner) + 3;
      if (erase <= rows_cost) {
        total += erase;
        pen_ = pen;
        from_row = row;
        from_column = 1;
      } else {
        total += rows_cost;
        pen_ = end_pen;
        from_row = end_row;
        from_column = end_column;
      }
      break;
    }
    total += rows_cost;
    from_row = end_row;
    from_column = end_column;
    pen_ = end_pen;
  }
  front_ = next;
  cursor_row_ = from_row;
  cursor_column_ = from_column;
  return any ? static_cast<std::size_t>(total + kFrameBytes) : 0;
}

}  // namespace bench
