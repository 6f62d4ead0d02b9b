#include "terminal_renderer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "terminal_row_shift.h"
#include "text.h"

namespace platform {

namespace {

void append_number(std::string& out, unsigned value) {
  char digits[12];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

int distance(std::uint32_t a, std::uint32_t b) {
  int total = 0;
  for (int shift : {16, 8, 0}) {
    int d = channel(a, shift) - channel(b, shift);
    total += d * d;
  }
  return total;
}

std::uint32_t xterm_256_rgb(int index) {
  if (index >= 232) {
    auto level = static_cast<std::uint32_t>(8 + 10 * (index - 232));
    return (level << 16) | (level << 8) | level;
  }
  static constexpr std::uint32_t kCube[6] = {0, 95, 135, 175, 215, 255};
  int cube = index - 16;
  return (kCube[cube / 36] << 16) | (kCube[(cube / 6) % 6] << 8) | kCube[cube % 6];
}

// The 16 ANSI colours as a PC-like terminal shows them.
constexpr std::uint32_t kAnsi16[16] = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};

void append_colour(std::string& out, ColourMode mode, BrightColours bright, std::uint32_t rgb,
                   bool foreground) {
  switch (mode) {
    case ColourMode::true_colour:
      out += foreground ? "38;2;" : "48;2;";
      append_number(out, static_cast<unsigned>(channel(rgb, 16)));
      out += ';';
      append_number(out, static_cast<unsigned>(channel(rgb, 8)));
      out += ';';
      append_number(out, static_cast<unsigned>(channel(rgb, 0)));
      break;
    case ColourMode::palette_256:
      out += foreground ? "38;5;" : "48;5;";
      append_number(out, static_cast<unsigned>(nearest_256(rgb)));
      break;
    case ColourMode::palette_16: {
      const int index = nearest_16(rgb);
      if (bright == BrightColours::bold) {
        // Bold brightens the foreground; a background takes the normal
        // colour of its bright one.
        if (foreground) out += index >= 8 ? "1;" : "22;";
        append_number(out, static_cast<unsigned>((foreground ? 30 : 40) + index % 8));
        break;
      }
      int base = (foreground ? 30 : 40) + (index >= 8 ? 60 : 0);
      append_number(out, static_cast<unsigned>(base + index % 8));
      break;
    }
  }
}

int digit_count(int value) { return value >= 100 ? 3 : value >= 10 ? 2 : 1; }

// Bytes of one colour's parameters, as append_colour writes them.
int colour_length(ColourMode mode, BrightColours bright, std::uint32_t rgb, bool foreground);

// CSI n <final>, the count left out when it is 1.
int counted_length(int count) { return count == 1 ? 3 : 3 + digit_count(count); }

void append_counted(std::string& out, int count, char final) {
  out += term_seq::kCsi;
  if (count != 1) append_number(out, static_cast<unsigned>(count));
  out += final;
}

}  // namespace

namespace {

// The display colours' channels are all multiples of 0x55: such a colour has
// one of 64 slots, so their nearest entries are looked up once.
int slot_of(std::uint32_t rgb) {
  int slot = 0;
  for (int shift : {16, 8, 0}) {
    int level = channel(rgb, shift);
    if (level % 0x55 != 0) return -1;
    slot = slot * 4 + level / 0x55;
  }
  return slot;
}

template <int (*find)(std::uint32_t)>
int cached(std::uint32_t rgb) {
  static const std::array<int, 64> table = [] {
    std::array<int, 64> entries{};
    for (int slot = 0; slot < 64; ++slot) {
      auto level = [slot](int digit) {
        return static_cast<std::uint32_t>((slot >> (2 * digit)) & 3) * 0x55;
      };
      entries[static_cast<std::size_t>(slot)] =
          find((level(2) << 16) | (level(1) << 8) | level(0));
    }
    return entries;
  }();
  int slot = slot_of(rgb);
  return slot < 0 ? find(rgb) : table[static_cast<std::size_t>(slot)];
}

int search_256(std::uint32_t rgb) {
  int best = 16;
  int best_distance = distance(rgb, xterm_256_rgb(16));
  for (int index = 17; index < 256; ++index) {
    int d = distance(rgb, xterm_256_rgb(index));
    if (d < best_distance) {
      best = index;
      best_distance = d;
    }
  }
  return best;
}

int search_16(std::uint32_t rgb) {
  int best = 0;
  for (int index = 1; index < 16; ++index) {
    if (distance(rgb, kAnsi16[index]) < distance(rgb, kAnsi16[best])) best = index;
  }
  return best;
}

}  // namespace

int nearest_256(std::uint32_t rgb) { return cached<search_256>(rgb); }

int nearest_16(std::uint32_t rgb) { return cached<search_16>(rgb); }

namespace {

int colour_length(ColourMode mode, BrightColours bright, std::uint32_t rgb, bool foreground) {
  switch (mode) {
    case ColourMode::true_colour:
      return 5 + digit_count(channel(rgb, 16)) + 1 + digit_count(channel(rgb, 8)) + 1 +
             digit_count(channel(rgb, 0));
    case ColourMode::palette_256:
      return 5 + digit_count(nearest_256(rgb));
    case ColourMode::palette_16:
      if (bright == BrightColours::bold) {
        // 1;30-37 and 22;30-37; 40-47.
        return foreground ? (nearest_16(rgb) >= 8 ? 4 : 5) : 2;
      }
      // 30-37 and 90-97; 40-47 and 100-107.
      return !foreground && nearest_16(rgb) >= 8 ? 3 : 2;
  }
  return 0;
}

}  // namespace

namespace {

// A blank shows only its background: its foreground colour is invisible.
bool looks_same(const Glyph& a, const Glyph& b) {
  return a.ch == b.ch && a.bg == b.bg && (a.ch == U' ' || (a.fg == b.fg && a.blink == b.blink));
}

bool is_blank(const Glyph& glyph) { return glyph.ch == U' '; }

// A cell whose look on the terminal is not known: it matches nothing.
constexpr Glyph kUnknownGlyph{0xFFFFFFFF, 0, 0};
// A blank in the terminal's own default background, whose colour is not
// known either: it matches no cell of a picture.
constexpr Glyph kDefaultBlank{U' ', 0, 0xFF000000};

std::size_t cell_index(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
}

bool rows_look_same(const GlyphBuffer& a, int row_a, const GlyphBuffer& b, int row_b) {
  for (int column = 1; column <= kColumns; ++column) {
    if (!looks_same(a[cell_index(row_a, column)], b[cell_index(row_b, column)])) return false;
  }
  return true;
}

// A hash of how a row looks: a blank's foreground does not count.
std::uint64_t row_hash(const GlyphBuffer& glyphs, int row) {
  std::uint64_t hash = 1469598103934665603ULL;
  auto mix = [&hash](std::uint64_t value) { hash = (hash ^ value) * 1099511628211ULL; };
  for (int column = 1; column <= kColumns; ++column) {
    const Glyph& glyph = glyphs[cell_index(row, column)];
    mix(glyph.ch);
    mix(glyph.bg);
    if (glyph.ch != U' ') mix((std::uint64_t{glyph.fg} << 1) | (glyph.blink ? 1 : 0));
  }
  return hash;
}

std::uint32_t most_common_background(const GlyphBuffer& glyphs) {
  // A screen holds few colours: count them in a short list.
  std::array<std::pair<std::uint32_t, int>, 16> counts{};
  std::size_t used = 0;
  for (const Glyph& glyph : glyphs) {
    std::size_t i = 0;
    while (i < used && counts[i].first != glyph.bg) ++i;
    if (i == used) {
      if (used == counts.size()) continue;
      counts[used++] = {glyph.bg, 0};
    }
    ++counts[i].second;
  }
  std::size_t best = 0;
  for (std::size_t i = 1; i < used; ++i)
    if (counts[i].second > counts[best].second) best = i;
  return counts[best].first;
}

}  // namespace

void TerminalRenderer::invalidate() {
  front_valid_ = false;
  forget_terminal_state();
}

void TerminalRenderer::forget_terminal_state() {
  cursor_row_ = cursor_column_ = 0;
  // Only the last frame marks cells blinking; a terminal starts without.
  pen_ = Pen{};
  bg_default_ = false;
}

namespace {

// The cheapest cursor move from (from_row, from_column), either 0 when not
// known, to (row, column): one absolute position, or a vertical part (line
// feeds, reverse indexes, by rows, or to the row) and a horizontal part
// (carriage return, forwards, back, backspaces, or to the column). No scroll
// region is set between frames, so a line feed above the last row and a
// reverse index below the first never scroll.
struct CursorMove {
  enum class Vertical : std::uint8_t { stay, line_feeds, down, reverse_indexes, up, to_row };
  enum class Horizontal : std::uint8_t { stay, carriage_return, return_then_forward, forward, back,
                                         backspaces, to_column };
  bool absolute = true;
  Vertical vertical = Vertical::stay;
  Horizontal horizontal = Horizontal::stay;
  int length = 0;
};

int absolute_length(int row, int column) {
  if (row == 1 && column == 1) return 3;
  return 3 + digit_count(row) + (column == 1 ? 0 : 1 + digit_count(column));
}

CursorMove plan_move(int from_row, int from_column, int row, int column) {
  CursorMove move;
  move.length = absolute_length(row, column);
  if (from_row == row && from_column == column) return CursorMove{false, {}, {}, 0};
  if (from_row == 0) return move;
  using V = CursorMove::Vertical;
  using H = CursorMove::Horizontal;
  V vertical = V::stay;
  int vertical_length = 0;
  const auto vertical_option = [&](V kind, int length) {
    if (vertical == V::stay || length < vertical_length) {
      vertical = kind;
      vertical_length = length;
    }
  };
  if (row > from_row) {
    vertical_option(V::line_feeds, row - from_row);
    vertical_option(V::down, counted_length(row - from_row));
    vertical_option(V::to_row, 3 + digit_count(row));
  } else if (row < from_row) {
    vertical_option(V::reverse_indexes, 2 * (from_row - row));
    vertical_option(V::up, counted_length(from_row - row));
    vertical_option(V::to_row, 3 + digit_count(row));
  }
  H horizontal = H::to_column;
  int horizontal_length = 3 + (column == 1 ? 0 : digit_count(column));
  const auto horizontal_option = [&](H kind, int length) {
    if (length < horizontal_length) {
      horizontal = kind;
      horizontal_length = length;
    }
  };
  if (from_column != 0 && column == from_column) horizontal_option(H::stay, 0);
  if (column == 1) horizontal_option(H::carriage_return, 1);
  if (column > 1) horizontal_option(H::return_then_forward, 1 + counted_length(column - 1));
  if (from_column != 0 && column > from_column) {
    horizontal_option(H::forward, counted_length(column - from_column));
  }
  if (from_column != 0 && column < from_column) {
    horizontal_option(H::backspaces, from_column - column);
    horizontal_option(H::back, counted_length(from_column - column));
  }
  if (vertical_length + horizontal_length < move.length) {
    move = CursorMove{false, vertical, horizontal, vertical_length + horizontal_length};
  }
  return move;
}

void append_move(std::string& out, const CursorMove& move, int from_row, int from_column, int row,
                 int column) {
  using V = CursorMove::Vertical;
  using H = CursorMove::Horizontal;
  if (move.absolute) {
    out += term_seq::kCsi;
    if (row != 1 || column != 1) append_number(out, static_cast<unsigned>(row));
    if (column != 1) {
      out += ';';
      append_number(out, static_cast<unsigned>(column));
    }
    out += 'H';
    return;
  }
  switch (move.vertical) {
    case V::stay: break;
    case V::line_feeds: out.append(static_cast<std::size_t>(row - from_row), '\n'); break;
    case V::down: append_counted(out, row - from_row, 'B'); break;
    case V::reverse_indexes:
      for (int i = row; i < from_row; ++i) out += term_seq::kReverseIndex;
      break;
    case V::up: append_counted(out, from_row - row, 'A'); break;
    case V::to_row:
      out += term_seq::kCsi;
      append_number(out, static_cast<unsigned>(row));
      out += 'd';
      break;
  }
  switch (move.horizontal) {
    case H::stay: break;
    case H::carriage_return: out += '\r'; break;
    case H::return_then_forward:
      out += '\r';
      append_counted(out, column - 1, 'C');
      break;
    case H::forward: append_counted(out, column - from_column, 'C'); break;
    case H::back: append_counted(out, from_column - column, 'D'); break;
    case H::backspaces: out.append(static_cast<std::size_t>(from_column - column), '\b'); break;
    case H::to_column:
      out += term_seq::kCsi;
      if (column != 1) append_number(out, static_cast<unsigned>(column));
      out += 'G';
      break;
  }
}

}  // namespace

void TerminalRenderer::move_to(std::string& out, int row, int column) {
  const CursorMove move = plan_move(cursor_row_, cursor_column_, row, column);
  append_move(out, move, cursor_row_, cursor_column_, row, column);
  cursor_row_ = row;
  cursor_column_ = column;
}

// What a glyph needs changed of the terminal's colours: a blank needs only
// its background.
struct TerminalRenderer::ColourChange {
  bool fg, bg, blink;
  bool any() const { return fg || bg || blink; }
};

// The bytes set_colours sends for `glyph` with the terminal's colours at
// `pen`, and the pen afterwards.
int TerminalRenderer::colours_length(Pen& pen, const Glyph& glyph) const {
  const ColourChange change = colour_change(pen, glyph);
  if (!change.any()) return 0;
  int length = 3;
  if (change.blink) length += (glyph.blink ? 1 : 2) + (change.fg || change.bg ? 1 : 0);
  if (change.fg) length += colour_length(mode_, features_.bright, glyph.fg, true);
  if (change.fg && change.bg) ++length;
  if (change.bg) length += colour_length(mode_, features_.bright, glyph.bg, false);
  apply(pen, change, glyph);
  return length;
}

TerminalRenderer::ColourChange TerminalRenderer::colour_change(const Pen& pen, const Glyph& glyph) {
  const bool blank = is_blank(glyph);
  return ColourChange{!blank && (!pen.fg_known || glyph.fg != pen.fg),
                      !pen.bg_known || glyph.bg != pen.bg, !blank && glyph.blink != pen.blink};
}

void TerminalRenderer::apply(Pen& pen, const ColourChange& change, const Glyph& glyph) {
  if (change.fg) {
    pen.fg = glyph.fg;
    pen.fg_known = true;
  }
  pen.bg = glyph.bg;
  pen.bg_known = true;
  if (change.blink) pen.blink = glyph.blink;
}

void TerminalRenderer::set_colours(std::string& out, const Glyph& glyph) {
  const ColourChange change = colour_change(pen_, glyph);
  if (!change.any()) return;
  out += term_seq::kCsi;
  if (change.blink) {
    out += glyph.blink ? "5" : "25";
    if (change.fg || change.bg) out += ';';
  }
  if (change.fg) append_colour(out, mode_, features_.bright, glyph.fg, true);
  if (change.fg && change.bg) out += ';';
  if (change.bg) append_colour(out, mode_, features_.bright, glyph.bg, false);
  out += 'm';
  apply(pen_, change, glyph);
  bg_default_ = false;
}

void TerminalRenderer::set_background(std::string& out, std::uint32_t bg) {
  set_colours(out, Glyph{U' ', pen_.fg, bg});
}

void TerminalRenderer::set_default_background(std::string& out) {
  if (!bg_default_) out += term_seq::kDefaultBackground;
  pen_.bg_known = false;
  bg_default_ = true;
}

void TerminalRenderer::erased(std::size_t first, std::size_t last) {
  for (std::size_t i = first; i <= last; ++i) front_[i] = Glyph{U' ', pen_.fg, pen_.bg};
}

namespace {

// Rows of the next picture compared with rows of the front buffer: by a hash
// of how they look first, cell by cell only when the hashes agree.
class RowMatcher {
 public:
  RowMatcher(const GlyphBuffer& next, const GlyphBuffer& front) : next_(next), front_(front) {
    for (int row = 1; row <= kRows; ++row) {
      next_hash_[static_cast<std::size_t>(row)] = row_hash(next, row);
      front_hash_[static_cast<std::size_t>(row)] = row_hash(front, row);
    }
  }
  // Whether row `row` of the next picture looks like row `from` of the front.
  bool same(int row, int from) const {
    return next_hash_[static_cast<std::size_t>(row)] == front_hash_[static_cast<std::size_t>(from)] &&
           rows_look_same(next_, row, front_, from);
  }
  const GlyphBuffer& next() const { return next_; }

 private:
  const GlyphBuffer& next_;
  const GlyphBuffer& front_;
  std::array<std::uint64_t, kRows + 1> next_hash_{}, front_hash_{};
};

// Rows [first, last] of the next picture show what the front buffer showed
// `shift` rows lower (shift > 0: the content moved up). The scroll region is
// [top, bottom]; the rows [fresh_first, fresh_last] come in blank.
struct Scroll {
  int shift = 0, first = 0, last = 0, gain = 0;
  int lines() const { return shift > 0 ? shift : -shift; }
  int top() const { return shift > 0 ? first : first - lines(); }
  int bottom() const { return shift > 0 ? last + lines() : last; }
  int fresh_first() const { return shift > 0 ? last + 1 : first - lines(); }
  int fresh_last() const { return shift > 0 ? last + lines() : first - 1; }
};

// Finds the scroll that saves the most rows: the longest run of rows that
// shows in the next picture what other rows showed, shifted alike.
class ScrollFinder {
 public:
  // `scrolled_in`: how a row scrolled in looks (blank in the current
  // background), or nothing when that is not known.
  ScrollFinder(const RowMatcher& rows, std::optional<std::uint32_t> scrolled_in)
      : rows_(rows), scrolled_in_(scrolled_in) {}

  Scroll best() const {
    Scroll best;
    for (int shift = -(kRows - 1); shift <= kRows - 1; ++shift) {
      if (shift == 0) continue;
      Scroll candidate = best_for_shift(shift);
      if (candidate.gain > best.gain) best = candidate;
    }
    return best;
  }

 private:
  // The run of rows moved by `shift` that saves the most rows.
  Scroll best_for_shift(int shift) const {
    Scroll best;
    Scroll run{shift, 0, 0, 0};
    for (int row = 1; row <= kRows + 1; ++row) {
      const int from = row + shift;
      const bool moved = row <= kRows && from >= 1 && from <= kRows && rows_.same(row, from);
      if (moved) {
        if (run.first == 0) run = Scroll{shift, row, row, 0};
        run.last = row;
        if (!rows_.same(row, row)) ++run.gain;
        continue;
      }
      if (run.first != 0) {
        // The rows the scroll brings in blank must be written again: those
        // that were right where they stood count against the run.
        run.gain -= rows_lost(run);
        if (run.gain > best.gain) best = run;
      }
      run.first = 0;
    }
    return best;
  }

  // Rows scrolled in that already show what they should and would not
  // after the scroll.
  int rows_lost(const Scroll& scroll) const {
    int lost = 0;
    for (int row = scroll.fresh_first(); row <= scroll.fresh_last(); ++row)
      if (rows_.same(row, row) && !blank_after_scroll(row)) ++lost;
    return lost;
  }

  // A row the terminal shows as it should once it has scrolled in.
  bool blank_after_scroll(int row) const {
    if (!scrolled_in_) return false;
    for (int column = 1; column <= kColumns; ++column) {
      const Glyph& glyph = rows_.next()[cell_index(row, column)];
      if (!is_blank(glyph) || glyph.bg != *scrolled_in_) return false;
    }
    return true;
  }

  const RowMatcher& rows_;
  std::optional<std::uint32_t> scrolled_in_;
};

// Whether at least two rows differ: a scroll pays off only then.
bool two_rows_changed(const GlyphBuffer& next, const GlyphBuffer& front) {
  int changed = 0;
  for (int row = 1; row <= kRows && changed < 2; ++row)
    if (!rows_look_same(next, row, front, row)) ++changed;
  return changed >= 2;
}

}  // namespace

// Rows that moved as a block since the last frame (a text window that
// scrolled) move on the terminal too, with a scroll region, instead of being
// written again.
void TerminalRenderer::scroll_moved_rows(std::string& out, const GlyphBuffer& next) {
  if (!two_rows_changed(next, front_)) return;
  const RowMatcher rows(next, front_);
  // Where the terminal fills rows scrolled in with its default background,
  // or where they reach past the picture's right edge, they scroll in in the
  // default background and are drawn again.
  const bool scrolled_in_known = pen_.bg_known && erases_to_row_end();
  const Scroll scroll =
      ScrollFinder(rows, scrolled_in_known ? std::optional<std::uint32_t>(pen_.bg) : std::nullopt).best();
  // Scrolling costs about as much as writing one short row; by line feeds or
  // reverse indexes, a byte more for each line.
  constexpr int kShortRow = 10;
  const int extra = features_.scroll_up_down ? 0 : scroll.lines();
  if (scroll.gain < 2 || scroll.gain * kShortRow < 2 * kShortRow + extra) return;
  if (!scrolled_in_known) set_default_background(out);
  // The region is set even for all 25 rows: a taller terminal must not
  // scroll its rows below the picture into it. Setting it homes the cursor.
  out += term_seq::kCsi;
  append_number(out, static_cast<unsigned>(scroll.top()));
  out += ';';
  append_number(out, static_cast<unsigned>(scroll.bottom()));
  out += 'r';
  if (features_.scroll_up_down) {
    out += term_seq::kCsi;
    if (scroll.lines() != 1) append_number(out, static_cast<unsigned>(scroll.lines()));
    out += scroll.shift > 0 ? 'S' : 'T';
  } else {
    // Line feeds at the region's bottom scroll it up, reverse indexes at its
    // top down: what every terminal does (the Linux console has no S or T).
    cursor_row_ = cursor_column_ = 1;
    move_to(out, scroll.shift > 0 ? scroll.bottom() : scroll.top(), 1);
    if (scroll.shift > 0) {
      out.append(static_cast<std::size_t>(scroll.lines()), '\n');
    } else {
      for (int i = 0; i < scroll.lines(); ++i) out += term_seq::kReverseIndex;
    }
  }
  // Resetting the scroll region homes the cursor.
  out += term_seq::kResetScrollRegion;
  cursor_row_ = cursor_column_ = 1;
  shift_front_rows(scroll.top(), scroll.bottom(), scroll.shift);
  // The rows scrolled in are blank in the current background (or unknown,
  // when that is not known).
  const Glyph scrolled_in = scrolled_in_known ? Glyph{U' ', pen_.fg, pen_.bg} : kUnknownGlyph;
  for (int row = scroll.fresh_first(); row <= scroll.fresh_last(); ++row) {
    for (int column = 1; column <= kColumns; ++column) front_[cell_index(row, column)] = scrolled_in;
  }
}

// Moves rows [top, bottom] of the front buffer up by `shift` rows (down when
// negative), as the terminal's scroll does.
void TerminalRenderer::shift_front_rows(int top, int bottom, int shift) {
  const auto row_start = [this](int row) {
    return front_.begin() + static_cast<std::ptrdiff_t>(cell_index(row, 1));
  };
  if (shift > 0) {
    for (int row = top; row <= bottom - shift; ++row)
      std::copy_n(row_start(row + shift), kColumns, row_start(row));
  } else {
    for (int row = bottom; row >= top - shift; --row)
      std::copy_n(row_start(row + shift), kColumns, row_start(row));
  }
}

std::string TerminalRenderer::final_frame(const Screen& screen) {
  mark_blink_ = true;
  std::string out = frame(screen, true);
  mark_blink_ = false;
  return out;
}

GlyphBuffer TerminalRenderer::glyphs_of(const Screen& screen, bool blink_shown) const {
  std::array<std::uint32_t, 16> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = display_rgb(screen.palette[i]);
  GlyphBuffer glyphs;
  for (std::size_t index = 0; index < glyphs.size(); ++index) {
    // A blinking cell in its hidden phase shows as a blank in its
    // background colour; code 0 shows as a blank too.
    const Cell& cell = screen.cells[index];
    Glyph glyph{U' ', colours[cell.foreground()], colours[cell.background()]};
    if (cell.ch != 0 && (!cell.blinks() || blink_shown)) {
      glyph.ch = cp437_to_unicode(cell.ch);
    }
    glyph.blink = mark_blink_ && cell.blinks();
    glyphs[index] = glyph;
  }
  return glyphs;
}

// What the terminal shows is unknown: clear it, in the most common
// background of the next picture where the terminal erases in the current
// background (only what differs from that is drawn then), otherwise in its
// default background.
void TerminalRenderer::clear_terminal(std::string& out, const GlyphBuffer& next) {
  out += term_seq::kResetColours;
  forget_terminal_state();
  bg_default_ = true;
  const bool in_colour = erases_below();
  if (in_colour) set_background(out, most_common_background(next));
  // Resetting the scroll region homes the cursor: a region left behind by
  // another program would make line feeds and reverse indexes scroll.
  out += term_seq::kResetScrollRegion;
  out += term_seq::kEraseScreen;
  cursor_row_ = cursor_column_ = 1;
  if (in_colour) {
    erased(0, front_.size() - 1);
  } else {
    front_.fill(kDefaultBlank);
  }
  front_valid_ = true;
}

// Blank rows at the bottom in one background, two or more of them changed:
// one erase below.
void TerminalRenderer::erase_blank_bottom(std::string& out, const GlyphBuffer& next) {
  if (!erases_below()) return;
  int blank_from = kRows + 1;
  const std::uint32_t blank_bg = next[cell_index(kRows, 1)].bg;
  int changed_rows = 0;
  for (int row = kRows; row >= 1; --row) {
    bool blank = true;
    for (int column = 1; column <= kColumns && blank; ++column) {
      const Glyph& glyph = next[cell_index(row, column)];
      blank = is_blank(glyph) && glyph.bg == blank_bg;
    }
    if (!blank) break;
    blank_from = row;
    if (!rows_look_same(next, row, front_, row)) ++changed_rows;
  }
  if (changed_rows < 2) return;
  move_to(out, blank_from, 1);
  set_background(out, blank_bg);
  out += term_seq::kEraseBelow;
  erased(cell_index(blank_from, 1), front_.size() - 1);
}

namespace {

int utf8_length(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }

}  // namespace

// A row as the terminal shows it, with the terminal's cursor and colours:
// what drawing the row starts from.
struct TerminalRenderer::RowState {
  int row = 0;
  std::array<Glyph, kColumns> cells{};
  int cursor_row = 0, cursor_column = 0;
  Pen pen;
  bool bg_default = false;
};

// One step of drawing a row.
struct TerminalRenderer::RowStep {
  enum class Kind : std::uint8_t { enter, write, move, erase, erase_to_end, repeat };
  Kind kind = Kind::enter;
  int column = 0;  // where it begins
  int count = 0;   // cells written or erased
  int to = 0;      // the column the cursor moves to afterwards (0: none)
};

// The search for the cheapest way to draw one row. A state is the cursor at
// a column with every changed cell before it drawn, and the terminal's
// colours; steps lead only to later columns, so the states are settled
// column by column, and the cheapest way to the row's end is followed back.
class TerminalRenderer::RowSearch {
 public:
  RowSearch(const TerminalRenderer& renderer, const GlyphBuffer& next, const RowState& state)
      : renderer_(renderer), next_(next), state_(state), row_(state.row) {
    for (int column = kColumns; column >= 1; --column) {
      const bool changed =
          !looks_same(glyph(column), state.cells[static_cast<std::size_t>(column - 1)]);
      next_change_[static_cast<std::size_t>(column)] = changed ? column : change_from(column + 1);
    }
  }

  std::vector<RowStep> cheapest() {
    if (change_from(1) == 0) {  // nothing to draw
      done_.cost = 0;
      return {};
    }
    enter();
    for (int p = 1; p <= kColumns; ++p) {
      for (std::size_t i = 0; i < at_[static_cast<std::size_t>(p)].size(); ++i) expand(p, i);
    }
    return steps();
  }
  // The bytes of the cheapest way (after cheapest()).
  int cost() const { return done_.cost; }

 private:
  struct State {
    Pen pen;
    int cost = 0;
    int from_column = 0, from_index = 0;  // the state it came from (0: the entry)
    RowStep step;
  };
  struct Done {
    int cost = std::numeric_limits<int>::max();
    int from_column = 0, from_index = 0;
    RowStep step;
    bool has_step = false;
  };

  const Glyph& glyph(int column) const { return next_[cell_index(row_, column)]; }
  // The first changed column at or after `column` (0: none).
  int change_from(int column) const {
    return column > kColumns ? 0 : next_change_[static_cast<std::size_t>(column)];
  }
  int move_length(int from, int to) const { return plan_move(row_, from, row_, to).length; }

  // The row is entered at its first change, a few unchanged cells before
  // it, at its start, or where the cursor stands.
  void enter() {
    const int first = change_from(1);
    const int here = state_.cursor_row == row_ ? state_.cursor_column : 0;
    for (int column : {first, first - 1, first - 2, first - 3, 1, here}) {
      if (column < 1 || column > first) continue;
      const int cost = plan_move(state_.cursor_row, state_.cursor_column, row_, column).length;
      reach(column, state_.pen, cost, 0, 0, RowStep{RowStep::Kind::enter, column, 0, column});
    }
  }

  // Every step from state `i` at column `p`.
  void expand(int p, std::size_t i) {
    const State state = at_[static_cast<std::size_t>(p)][i];
    const int from = static_cast<int>(i);
    const int after = change_from(p);
    if (after == 0) {
      finish(state.cost, p, from, nullptr);
      return;
    }
    const Glyph& here = glyph(p);
    Pen pen = state.pen;
    const int written = state.cost + renderer_.colours_length(pen, here) + utf8_length(here.ch);
    go(p, from, pen, written, RowStep{RowStep::Kind::write, p, 1, p == kColumns ? 0 : p + 1});
    if (after > p) {
      reach(after, state.pen, state.cost + move_length(p, after), p, from,
            RowStep{RowStep::Kind::move, p, 0, after});
    }
    runs(p, from, state);
  }

  // Runs of cells from `p` that look like its cell, up to the run's end or
  // its last change: repeated, or erased when blank.
  void runs(int p, int from, const State& state) {
    const Glyph& here = glyph(p);
    int run_end = p;
    while (run_end < kColumns && looks_same(glyph(run_end + 1), here)) ++run_end;
    int last_change = p;
    for (int c = p; c <= run_end; ++c)
      if (change_from(c) == c) last_change = c;
    for (int end : {run_end, last_change}) {
      Pen pen = state.pen;
      const int colours = renderer_.colours_length(pen, here);
      if (is_blank(here) && renderer_.erases_cells()) {
        const int cost = state.cost + colours + counted_length(end - p + 1);
        const int rest = change_from(end + 1);
        const RowStep step{RowStep::Kind::erase, p, end - p + 1, rest};
        if (rest == 0) {
          finish(cost, p, from, &step);
        } else {
          reach(rest, pen, cost + move_length(p, rest), p, from, step);
        }
      }
      if (end > p && renderer_.repeats(here.ch)) {
        const int cost = state.cost + colours + utf8_length(here.ch) + counted_length(end - p);
        go(p, from, pen, cost,
           RowStep{RowStep::Kind::repeat, p, end - p + 1, end == kColumns ? 0 : end + 1});
      }
    }
    if (is_blank(here) && run_end == kColumns && renderer_.erases_to_row_end()) {
      Pen pen = state.pen;
      const RowStep step{RowStep::Kind::erase_to_end, p, kColumns - p + 1, 0};
      finish(state.cost + renderer_.colours_length(pen, here) + 3, p, from, &step);
    }
  }

  // A step that writes cells: on to the column after them, or to the row's
  // end after the last column.
  void go(int p, int from, const Pen& pen, int cost, const RowStep& step) {
    if (step.to == 0) {
      finish(cost, p, from, &step);
    } else {
      reach(step.to, pen, cost, p, from, step);
    }
  }

  void reach(int column, const Pen& pen, int cost, int from_column, int from_index,
             const RowStep& step) {
    std::vector<State>& states = at_[static_cast<std::size_t>(column)];
    for (State& state : states) {
      if (state.pen == pen) {
        if (cost < state.cost) state = State{pen, cost, from_column, from_index, step};
        return;
      }
    }
    states.push_back(State{pen, cost, from_column, from_index, step});
  }

  void finish(int cost, int from_column, int from_index, const RowStep* step) {
    if (cost >= done_.cost) return;
    done_ = Done{cost, from_column, from_index, step ? *step : RowStep{}, step != nullptr};
  }

  // The steps of the cheapest way, in order.
  std::vector<RowStep> steps() const {
    std::vector<RowStep> path;
    if (done_.has_step) path.push_back(done_.step);
    for (int column = done_.from_column, index = done_.from_index; column != 0;) {
      const State& state = at_[static_cast<std::size_t>(column)][static_cast<std::size_t>(index)];
      path.push_back(state.step);
      column = state.from_column;
      index = state.from_index;
    }
    std::reverse(path.begin(), path.end());
    return path;
  }

  const TerminalRenderer& renderer_;
  const GlyphBuffer& next_;
  const RowState& state_;
  const int row_;
  std::array<int, kColumns + 2> next_change_{};
  std::array<std::vector<State>, kColumns + 1> at_;
  Done done_;
};

namespace {

// The farthest shift looked for, in cells.
constexpr int kMostShift = 16;
// The most shifts of a row tried together.
constexpr std::size_t kMostOffsets = 6;

// The shifts that bring `front` (a row as the terminal shows it, column 1
// first) closest to `next`, by an estimate of the bytes: a changed cell
// costs its glyph, a run of them a move, a change of colour its colour, a
// shift its move and its sequence. Any way between the offsets is tried,
// left to right. `fill` is how the freed cells look, `pen_bg` the
// background before the row (the fill's where that is set first).
struct RowShifts {
  std::vector<RowShift> shifts;
  int estimate = 0, unshifted_estimate = 0;  // bytes, with the shifts and without any
};

// The shifts (a few) that would put the most changed glyphs of `front`
// right, each at least two (blanks would match almost anywhere).
std::vector<int> likely_shifts(const Glyph* next, const Glyph* front) {
  std::array<int, 2 * kMostShift + 1> gain{};
  for (int x = 0; x < kColumns; ++x) {
    if (is_blank(next[x]) || looks_same(next[x], front[x])) continue;
    for (int d = std::max(-kMostShift, -x); d <= std::min(kMostShift, kColumns - 1 - x); ++d) {
      if (d != 0 && looks_same(next[x], front[x + d])) ++gain[static_cast<std::size_t>(d + kMostShift)];
    }
  }
  std::vector<int> offsets;
  for (std::size_t pick = 0; pick < kMostOffsets; ++pick) {
    int best = 0, best_gain = 1;
    for (int d = -kMostShift; d <= kMostShift; ++d) {
      const int g = gain[static_cast<std::size_t>(d + kMostShift)];
      if (g > best_gain && std::find(offsets.begin(), offsets.end(), d) == offsets.end()) {
        best = d;
        best_gain = g;
      }
    }
    if (best != 0) offsets.push_back(best);
  }
  return offsets;
}

// `offsets`: 0 and up to three shifts.
RowShifts plan_row_shifts(const Glyph* next, const Glyph* front, const Glyph& fill,
                          std::uint32_t pen_bg, ColourMode mode, BrightColours bright,
                          const std::vector<int>& offsets) {
  RowShifts plan;

  // The backgrounds of the row (a few; the rest counted as one that always
  // costs its colour).
  constexpr std::size_t kMostBackgrounds = 4;
  std::array<std::uint32_t, kMostBackgrounds> backgrounds{pen_bg};
  std::size_t bgs = 1;
  std::array<std::uint8_t, kColumns> bg_of{};
  for (int x = 0; x < kColumns; ++x) {
    std::size_t i = 0;
    while (i < bgs && backgrounds[i] != next[x].bg) ++i;
    if (i == bgs && bgs < kMostBackgrounds) backgrounds[bgs++] = next[x].bg;
    bg_of[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(i);
  }

  // way(x, k, m, b): cells before x decided, the rest shown shifted by
  // offsets[k]; m: whether cell x - 1 is changed; b: the background last
  // written.
  constexpr int kNone = std::numeric_limits<int>::max();
  struct Way {
    int cost = kNone;
    int from = -1;  // the state it came from
    int shift = 0;  // the shift made on the way (0: none)
  };
  const std::size_t ks = offsets.size(), nb = bgs + 1, states = ks * 2 * nb;
  std::array<Way, (kColumns + 1) * (kMostOffsets + 1) * 2 * (kMostBackgrounds + 1)> ways;
  std::fill_n(ways.begin(), (kColumns + 1) * states, Way{});
  const auto index = [&](int x, std::size_t k, int m, std::size_t b) {
    return static_cast<std::size_t>(x) * states + (k * 2 + static_cast<std::size_t>(m)) * nb + b;
  };
  const auto shown = [&](int x, int offset) -> const Glyph& {
    const int from = x + offset;
    return from >= 0 && from < kColumns ? front[from] : fill;
  };
  const auto relax = [&](std::size_t to, int cost, std::size_t from, int shift) {
    if (cost < ways[to].cost) ways[to] = Way{cost, static_cast<int>(from), shift};
  };
  // Whether cell x looks wrong shown shifted by offsets[k], or freed.
  std::array<std::array<bool, kColumns>, kMostOffsets + 1> wrong{};
  std::array<bool, kColumns> fill_wrong{};
  for (int x = 0; x < kColumns; ++x) {
    const auto ux = static_cast<std::size_t>(x);
    for (std::size_t k = 0; k < ks; ++k) wrong[k][ux] = !looks_same(next[x], shown(x, offsets[k]));
    fill_wrong[ux] = !looks_same(next[x], fill);
  }
  // Cell x: free when it already looks right; else its glyph, a move where
  // the cell before it was right, and its background where another was last
  // written. Returns the cost; `m` and `b` become the state after it.
  const auto cell = [&](int x, bool changed, int& m, std::size_t& b) {
    if (!changed) {
      m = 0;
      return 0;
    }
    int cost = utf8_length(next[x].ch) + (m ? 0 : 4);
    const std::size_t bg = bg_of[static_cast<std::size_t>(x)];
    if (bg != b || bg == bgs) cost += 3 + colour_length(mode, bright, next[x].bg, false);
    // A glyph's own colour, unless the glyph before it had it.
    if (!is_blank(next[x]) && !(m && x > 0 && !is_blank(next[x - 1]) && next[x - 1].fg == next[x].fg))
      cost += 1 + colour_length(mode, bright, next[x].fg, true);
    m = 1;
    b = bg;
    return cost;
  };
  {
    int m = 0;
    std::size_t b = 0;
    for (int x = 0; x < kColumns; ++x)
      plan.unshifted_estimate += cell(x, wrong[0][static_cast<std::size_t>(x)], m, b);
  }
  ways[index(0, 0, 0, 0)].cost = 0;
  for (int x = 0; x < kColumns; ++x) {
    const auto ux = static_cast<std::size_t>(x);
    for (std::size_t k = 0; k < ks; ++k) {
      for (int m = 0; m < 2; ++m) {
        for (std::size_t b = 0; b < nb; ++b) {
          const std::size_t here = index(x, k, m, b);
          const int cost = ways[here].cost;
          if (cost == kNone) continue;
          int m2 = m;
          std::size_t b2 = b;
          const int c = cell(x, wrong[k][ux], m2, b2);
          relax(index(x + 1, k, m2, b2), cost + c, here, 0);
          // A shift is made only where it puts the cell under the cursor
          // right: made earlier, it would cost as much.
          if (!wrong[k][ux]) continue;
          for (std::size_t k2 = 0; k2 < ks; ++k2) {
            const int d = offsets[k2] - offsets[k];
            if (d == 0 || (d < 0 && x - d > kColumns)) continue;
            if ((d > 0 && wrong[k2][ux]) || (d < 0 && fill_wrong[ux])) continue;
            int with_shift = cost + 4 + counted_length(std::abs(d));
            m2 = m;
            b2 = b;
            if (d > 0) {
              with_shift += cell(x, wrong[k2][ux], m2, b2);
              relax(index(x + 1, k2, m2, b2), with_shift, here, d);
            } else {
              for (int i = x; i < x - d; ++i)
                with_shift += cell(i, fill_wrong[static_cast<std::size_t>(i)], m2, b2);
              relax(index(x - d, k2, m2, b2), with_shift, here, d);
            }
          }
        }
      }
    }
  }
  std::size_t end = index(kColumns, 0, 0, 0);
  for (std::size_t i = end; i < index(kColumns + 1, 0, 0, 0); ++i)
    if (ways[i].cost < ways[end].cost) end = i;
  plan.estimate = ways[end].cost;
  for (std::size_t at = end; ways[at].from >= 0; at = static_cast<std::size_t>(ways[at].from)) {
    if (ways[at].shift != 0) {
      plan.shifts.push_back(RowShift{
          static_cast<int>(static_cast<std::size_t>(ways[at].from) / states) + 1, ways[at].shift});
    }
  }
  std::reverse(plan.shifts.begin(), plan.shifts.end());
  return plan;
}

}  // namespace

// The shifts planned for a row, and the background set before them.
struct TerminalRenderer::ShiftPlan {
  std::optional<std::uint32_t> background;
  std::vector<RowShift> shifts;
  int estimate = 0, unshifted_estimate = 0;  // the row's bytes, with them and without
};

// The shifts that would make a row cheaper. The cells they free are blank in
// the current background where the terminal erases in it (in the row end's
// background, set first where it is not the current one), else in its
// default background.
std::optional<TerminalRenderer::ShiftPlan> TerminalRenderer::plan_shifts(
    const GlyphBuffer& next, int row, const RowState& state) const {
  const Glyph* wanted = &next[cell_index(row, 1)];
  const std::vector<int> likely = likely_shifts(wanted, state.cells.data());
  if (likely.empty()) return std::nullopt;
  ShiftPlan plan;
  Glyph fill = kDefaultBlank;
  if (erases_cells()) {
    // The cells a delete frees are at the row's end: in its background.
    const std::uint32_t end_bg = wanted[kColumns - 1].bg;
    if (!state.bg_default && state.pen.bg_known && state.pen.bg == end_bg) {
      fill = Glyph{U' ', state.pen.fg, state.pen.bg};
    } else {
      plan.background = end_bg;
      fill = Glyph{U' ', state.pen.fg, end_bg};
    }
  }
  std::vector<int> offsets{0};
  offsets.insert(offsets.end(), likely.begin(), likely.end());
  RowShifts found = plan_row_shifts(wanted, state.cells.data(), fill,
                                    plan.background.value_or(state.pen.bg), mode_, features_.bright,
                                    offsets);
  if (found.shifts.empty()) return std::nullopt;
  plan.shifts = std::move(found.shifts);
  plan.estimate = found.estimate;
  plan.unshifted_estimate = found.unshifted_estimate;
  return plan;
}

namespace {

// How the cells a shift frees look.
template <class PenT>
Glyph freed_cell(bool erases_in_colour, const PenT& pen, bool bg_default) {
  if (!erases_in_colour || bg_default) return kDefaultBlank;
  if (!pen.bg_known) return kUnknownGlyph;
  return Glyph{U' ', pen.fg, pen.bg};
}

}  // namespace

// Makes the shifts of `plan` on `state`; returns their bytes.
int TerminalRenderer::shifted(RowState& state, const ShiftPlan& plan) const {
  int cost = 0;
  if (plan.background) {
    const int length = colours_length(state.pen, Glyph{U' ', state.pen.fg, *plan.background});
    if (length > 0) state.bg_default = false;
    cost += length;
  }
  for (const RowShift& shift : plan.shifts) {
    cost += plan_move(state.cursor_row, state.cursor_column, state.row, shift.column).length;
    state.cursor_row = state.row;
    state.cursor_column = shift.column;
    cost += counted_length(std::abs(shift.count));
    shift_cells(state.cells.data(), shift,
                freed_cell(erases_cells(), state.pen, state.bg_default));
  }
  return cost;
}

void TerminalRenderer::send_shifts(std::string& out, int row, const ShiftPlan& plan) {
  if (plan.background) set_background(out, *plan.background);
  for (const RowShift& shift : plan.shifts) {
    move_to(out, row, shift.column);
    append_counted(out, std::abs(shift.count), shift.count > 0 ? 'P' : '@');
    shift_cells(&front_[cell_index(row, 1)], shift, freed_cell(erases_cells(), pen_, bg_default_));
  }
}

// Draws the changed cells of a row in the fewest bytes: each cell is written,
// or a run of one glyph repeated (where the terminal repeats), or a run of
// blanks erased; between changes the cursor moves the cheapest way, or the
// unchanged cells are written again where that is shorter. Where the row's
// content moved sideways, it is shifted first (where the terminal shifts).
void TerminalRenderer::draw_row(std::string& out, const GlyphBuffer& next, int row) {
  if (rows_look_same(next, row, front_, row)) return;
  RowState here{row, {}, cursor_row_, cursor_column_, pen_, bg_default_};
  std::copy_n(front_.begin() + static_cast<std::ptrdiff_t>(cell_index(row, 1)), kColumns,
              here.cells.begin());
  const std::optional<ShiftPlan> plan =
      shifts_rows() ? plan_shifts(next, row, here) : std::nullopt;
  if (!plan) {
    for (const RowStep& step : RowSearch(*this, next, here).cheapest())
      take_step(out, next, row, step);
    return;
  }
  // The row shifted first, where that makes the whole row cheaper; where
  // the estimate leaves no doubt, the row is not searched unshifted too.
  RowState state = here;
  const int shifts_cost = shifted(state, *plan);
  RowSearch after_shifts(*this, next, state);
  std::vector<RowStep> steps = after_shifts.cheapest();
  bool shift = true;
  if (2 * plan->estimate >= plan->unshifted_estimate) {
    RowSearch plain(*this, next, here);
    std::vector<RowStep> unshifted = plain.cheapest();
    if (plain.cost() <= shifts_cost + after_shifts.cost()) {
      shift = false;
      steps = std::move(unshifted);
    }
  }
  if (shift) send_shifts(out, row, *plan);
  for (const RowStep& step : steps) take_step(out, next, row, step);
}

void TerminalRenderer::take_step(std::string& out, const GlyphBuffer& next, int row,
                                 const RowStep& step) {
  const std::size_t first = cell_index(row, step.column);
  const Glyph& glyph = next[first];
  switch (step.kind) {
    case RowStep::Kind::enter:
    case RowStep::Kind::move:
      move_to(out, row, step.to);
      return;
    case RowStep::Kind::write:
    case RowStep::Kind::repeat:
      set_colours(out, glyph);
      append_utf8(out, glyph.ch);
      if (step.count > 1) append_counted(out, step.count - 1, 'b');
      for (int i = 0; i < step.count; ++i) front_[first + static_cast<std::size_t>(i)] = glyph;
      // After the last column the terminal's cursor column is its own
      // business (autowrap may be pending): its row is still known.
      cursor_row_ = row;
      cursor_column_ = step.to;
      return;
    case RowStep::Kind::erase:
      set_background(out, glyph.bg);
      append_counted(out, step.count, 'X');
      erased(first, first + static_cast<std::size_t>(step.count) - 1);
      if (step.to != 0) move_to(out, row, step.to);
      return;
    case RowStep::Kind::erase_to_end:
      set_background(out, glyph.bg);
      out += term_seq::kEraseToLineEnd;
      erased(first, cell_index(row, kColumns));
      return;
  }
}

// What the renderer knows of the terminal.
struct TerminalRenderer::Known {
  GlyphBuffer front;
  int cursor_row, cursor_column;
  Pen pen;
  bool bg_default;
};

TerminalRenderer::Known TerminalRenderer::known() const {
  return Known{front_, cursor_row_, cursor_column_, pen_, bg_default_};
}

void TerminalRenderer::restore(const Known& known) {
  front_ = known.front;
  cursor_row_ = known.cursor_row;
  cursor_column_ = known.cursor_column;
  pen_ = known.pen;
  bg_default_ = known.bg_default;
}

void TerminalRenderer::draw_rows(std::string& out, const GlyphBuffer& next) {
  erase_blank_bottom(out, next);
  for (int row = 1; row <= kRows; ++row) draw_row(out, next, row);
}

std::string TerminalRenderer::frame(const Screen& screen, bool blink_shown) {
  const GlyphBuffer next = glyphs_of(screen, blink_shown);
  std::string out;
  if (!front_valid_) {
    clear_terminal(out, next);
    draw_rows(out, next);
  } else {
    const Known before = known();
    scroll_moved_rows(out, next);
    const bool scrolled = !out.empty();
    draw_rows(out, next);
    // Rows that moved up or down may also be cheaper shifted sideways where
    // they stand (a title whose letters scroll and slide): the shorter way.
    if (scrolled && shifts_rows()) {
      const Known with_scroll = known();
      restore(before);
      std::string in_place;
      draw_rows(in_place, next);
      if (in_place.size() < out.size()) {
        out = std::move(in_place);
      } else {
        restore(with_scroll);
      }
    }
  }
  if (out.empty()) return out;
  std::string framed;
  framed.reserve(out.size() + term_seq::kBeginUpdate.size() + term_seq::kEndUpdate.size());
  framed += term_seq::kBeginUpdate;
  framed += out;
  framed += term_seq::kEndUpdate;
  return framed;
}

}  // namespace platform
