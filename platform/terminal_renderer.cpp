/*
 * Turns a screen of character cells into the bytes that change the terminal from the last picture
 * to the new one. Each cell becomes a glyph with final RGB colours; frame() compares it with
 * front_ and writes the differences through move_to and set_colours, which leave out what the
 * terminal already has. Colours go out as RGB or as the nearest palette entry, depending on the
 * mode. front_ is updated while the string is built, so every returned string must reach the
 * terminal, in order, or front_ no longer matches the display.
 */
#include "terminal_renderer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "text.h"

namespace platform {

namespace {

// Twelve characters hold any 32-bit value (ten digits at most), so the error result needs no
// check.
void append_number(std::string& out, unsigned value) {
  char digits[12];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

int channel(std::uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// Squared distance, at most 3 * 255 * 255 = 195075, so it fits an int. Callers only compare
// distances, so no root is taken.
int distance(std::uint32_t a, std::uint32_t b) {
  int total = 0;
  for (int shift : {16, 8, 0}) {
    int d = channel(a, shift) - channel(b, shift);
    total += d * d;
  }
  return total;
}

// The index must be 16 or more; a lower one would index kCube with a negative number. Example: 196
// gives cube 180, digits 5, 0, 0, hence 0xFF0000. From 232 on come the greys, 8 to 238 in steps of
// 10.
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

// Writes bare parameters without the escape prefix or the final m, so set_colours can join several
// in one sequence.
void append_colour(std::string& out, ColourMode mode, std::uint32_t rgb, bool foreground) {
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
      int index = nearest_16(rgb);
      // Bright entries sit 60 above the normal ones: index 9 is 91 as foreground and 101 as
      // background.
      int base = (foreground ? 30 : 40) + (index >= 8 ? 60 : 0);
      append_number(out, static_cast<unsigned>(base + index % 8));
      break;
    }
  }
}

}  // namespace

// Example: 20 has bits 2 and 4 set, so red gets 0xAA and green 0x55: 0xAA5500. Both bits together
// make 0xFF, so a channel never spills into the next.
std::uint32_t display_rgb(int colour) {
  std::uint32_t rgb = 0;
  // Blue, green, red: the bit at 2/3 intensity, then the one at 1/3.
  for (int c = 0; c < 3; ++c) {
    std::uint32_t level = ((colour >> c) & 1) * 0xAA + ((colour >> (c + 3)) & 1) * 0x55;
    rgb |= level << (8 * c);
  }
  return rgb;
}

namespace {

// The display colours' channels are all multiples of 0x55: such a colour has
// one of 64 slots, so their nearest entries are looked up once.
int slot_of(std::uint32_t rgb) {
  // Base-4 digits with red highest: 0xAA5500 has digits 2, 1, 0 and so slot 36. Any other channel
  // value yields -1.
  int slot = 0;
  for (int shift : {16, 8, 0}) {
    int level = channel(rgb, shift);
    if (level % 0x55 != 0) return -1;
    slot = slot * 4 + level / 0x55;
  }
  return slot;
}

// Each search function gets its own table, filled on the first call by undoing slot_of for all 64
// slots. Colours without a slot are searched for directly each time.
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

// Starts at 16 because users often redefine the first 16 entries, so their RGB is not known. Ties
// keep the lower index. Example: 0x555555 (85 per channel) finds grey 240, level 88.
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

// Looks at the attribute alone, so a blank cell with bit 7 set counts too.
bool has_blinking_cells(const Screen& screen) {
  return std::any_of(screen.cells.begin(), screen.cells.end(),
                     [](const Cell& cell) { return (cell.attr & 0x80) != 0; });
}

// Rows and columns count from 1; a cursor field of 0 means unknown and matches no target. The
// short column-only form needs a known row: within row 5, column 40 is reached with 40G, while row
// 7, column 1 takes 7H.
void TerminalRenderer::move_to(std::string& out, int row, int column) {
  if (row == cursor_row_ && column == cursor_column_) return;
  out += "\x1b[";
  if (row == 1 && column == 1) {
    out += 'H';
  } else if (row == cursor_row_) {
    append_number(out, static_cast<unsigned>(column));
    out += 'G';
  } else {
    append_number(out, static_cast<unsigned>(row));
    if (column != 1) {
      out += ';';
      append_number(out, static_cast<unsigned>(column));
    }
    out += 'H';
  }
  cursor_row_ = row;
  cursor_column_ = column;
}

// Puts only the changed attributes into one sequence; the semicolons depend on which parts are
// present. A new background alone in 16-colour mode, index 4, gives just 44 between prefix and m.
void TerminalRenderer::set_colours(std::string& out, const Glyph& glyph) {
  bool fg_changes = !colours_known_ || glyph.fg != fg_;
  bool bg_changes = !colours_known_ || glyph.bg != bg_;
  bool blink_changes = colours_known_ ? glyph.blink != blink_ : glyph.blink;
  if (!fg_changes && !bg_changes && !blink_changes) return;
  out += "\x1b[";
  if (blink_changes) {
    out += glyph.blink ? "5" : "25";
    if (fg_changes || bg_changes) out += ';';
  }
  if (fg_changes) append_colour(out, mode_, glyph.fg, true);
  if (fg_changes && bg_changes) out += ';';
  if (bg_changes) append_colour(out, mode_, glyph.bg, false);
  out += 'm';
  fg_ = glyph.fg;
  bg_ = glyph.bg;
  blink_ = glyph.blink;
  colours_known_ = true;
}

// Leaves blinking to the terminal: frame() gets every character as shown and marks the blinking
// glyphs. The flag must be cleared afterwards, as frame() reads it on each call.
std::string TerminalRenderer::final_frame(const Screen& screen) {
  mark_blink_ = true;
  std::string out = frame(screen, true);
  mark_blink_ = false;
  return out;
}

std::string TerminalRenderer::frame(const Screen& screen, bool blink_shown) {
  std::string out;
  bool full = !front_valid_;
  // Nothing about cursor or colours carries over between frames, since other output may come in
  // between; the first changed cell sets them anew.
  cursor_row_ = cursor_column_ = 0;
  colours_known_ = false;
  if (full) {
    out += term_seq::kClear;
    cursor_row_ = cursor_column_ = 1;
  }
  // Comparing final RGB values means a palette change redraws the affected cells even when their
  // attributes stay the same.
  std::array<std::uint32_t, 16> colours;
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = display_rgb(screen.palette[i]);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      std::size_t index = static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
      // A blinking cell in its hidden phase shows as a blank in its
      // background colour; code 0 shows as a blank too.
      const Cell& cell = screen.cells[index];
      Glyph glyph{U' ', colours[cell.attr & 0x0F], colours[(cell.attr >> 4) & 0x07]};
      if (cell.ch != 0 && ((cell.attr & 0x80) == 0 || blink_shown)) {
        glyph.ch = cp437_to_unicode(cell.ch);
      }
      glyph.blink = mark_blink_ && (cell.attr & 0x80) != 0;
      // A full redraw must not trust front_, so it writes blanks as well. Skipped cells leave the
      // cursor behind, and move_to closes the gap at the next change.
      if (!full && glyph == front_[index]) continue;
      move_to(out, row, column);
      set_colours(out, glyph);
      append_utf8(out, glyph.ch);
      front_[index] = glyph;
      // After the last column the terminal's cursor position is its own
      // business (autowrap may be pending): move explicitly next time.
      cursor_column_ = column == kColumns ? 0 : column + 1;
      if (column == kColumns) cursor_row_ = 0;
    }
  }
  front_valid_ = true;
  // An unchanged picture gives an empty string without update markers, so the caller can tell that
  // there is nothing to write.
  if (out.empty()) return out;
  std::string framed;
  framed.reserve(out.size() + term_seq::kBeginUpdate.size() + term_seq::kEndUpdate.size());
  framed += term_seq::kBeginUpdate;
  framed += out;
  framed += term_seq::kEndUpdate;
  return framed;
}

}  // namespace platform
