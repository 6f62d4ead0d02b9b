// Draws the console screen on a terminal: code page 437 cells as UTF-8
// glyphs, attribute colours through the palette as RGB (24-bit, or the
// nearest of 256 or 16 colours), blinking drawn here by alternating phases.
//
// The renderer keeps what the terminal shows (the front buffer) and what the
// screen should look like now (the back buffer); a frame sends only the cells
// that look different, as one string wrapped in a synchronized update. Rows
// that moved as a block are scrolled; each changed row is drawn in the fewest
// bytes (the cheapest cursor moves, unchanged cells written again where that
// is shorter, blank runs erased, runs of one glyph repeated, content that
// moved sideways shifted); a blank's invisible foreground costs nothing.
// Erases, repeats and shifts are used only where the terminal is known to do
// them right (TerminalFeatures), and no erase colours a cell outside the
// picture on a larger terminal.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device.h"
#include "display.h"
#include "terminal_sequences.h"

namespace platform {

enum class ColourMode { true_colour, palette_256, palette_16 };

// The nearest entry of the xterm 256-colour table (16..255, whose colours
// are fixed, unlike the themable 0..15).
int nearest_256(std::uint32_t rgb);
// The nearest of the 16 ANSI colours (0..7 normal, 8..15 bright).
int nearest_16(std::uint32_t rgb);

// One cell as the terminal shows it.
struct Glyph {
  char32_t ch = U' ';
  std::uint32_t fg = 0xAAAAAA;
  std::uint32_t bg = 0x000000;
  bool blink = false;  // marked blinking for the terminal (the last picture only)
  friend bool operator==(const Glyph&, const Glyph&) = default;
};

using GlyphBuffer = std::array<Glyph, kRows * kColumns>;

// Which glyphs CSI n b repeats: none, only one of ASCII (tmux), or any.
enum class Repeats : std::uint8_t { none, ascii, any };

// How the 16 colours' bright foregrounds are chosen: SGR 90-97, or bold
// (SGR 1, and SGR 22 for the normal ones) with SGR 30-37, as the Linux
// console reads them.
enum class BrightColours : std::uint8_t { aixterm, bold };

// What the terminal does beyond positioning the cursor and setting colours,
// as far as it is known; a terminal not known to do a thing is not asked to.
struct TerminalFeatures {
  // Erased cells and rows scrolled in take the current background colour
  // (otherwise the terminal's default background).
  bool background_colour_erase = false;
  // The glyphs CSI n b repeats n more times after writing one.
  Repeats repeat = Repeats::none;
  // CSI n S and CSI n T scroll the scroll region; otherwise it scrolls by
  // line feeds at its bottom and reverse indexes at its top.
  bool scroll_up_down = false;
  BrightColours bright = BrightColours::aixterm;
  // CSI n P and CSI n @ delete and insert n cells at the cursor, moving the
  // rest of the row sideways; the cells freed are blank, in the current
  // background where the terminal erases in it.
  bool shift_cells = false;
  friend bool operator==(const TerminalFeatures&, const TerminalFeatures&) = default;
};

class TerminalRenderer {
 public:
  explicit TerminalRenderer(ColourMode mode, TerminalFeatures features = {})
      : mode_(mode), features_(features) {}

  // The bytes that bring the terminal from what it shows to `screen` in the
  // given blink phase; empty when nothing changed. Assumes the bytes are
  // written: the front buffer becomes the new picture.
  std::string frame(const Screen& screen, bool blink_shown);

  // The last frame before the program ends: blinking cells in their visible
  // phase and marked blinking (SGR 5), so that a terminal that blinks goes on
  // blinking them.
  std::string final_frame(const Screen& screen);

  // The terminal's content is unknown (after a resize, a suspension, or at
  // the start): the next frame clears it and draws everything.
  void invalidate();
  bool front_valid() const { return front_valid_; }

  // What the terminal shows, to hand over to the next program of the chain.
  const GlyphBuffer& front() const { return front_; }
  void set_front(const GlyphBuffer& front) {
    front_ = front;
    front_valid_ = true;
    forget_terminal_state();
  }

  // The terminal's size; the picture stands in its top-left corner. Erases
  // that reach the terminal's edge are used in a colour only where that edge
  // is the picture's (0: not known).
  void set_terminal_size(int rows, int columns) {
    terminal_rows_ = rows;
    terminal_columns_ = columns;
  }

  ColourMode mode() const { return mode_; }
  const TerminalFeatures& features() const { return features_; }

 private:
  // Where erases in a colour stay inside the picture: erases of cells
  // within a row (the terminal fills them in the current background), to
  // the end of a row (the picture's right edge is the terminal's), and
  // below a row (the picture covers the whole terminal).
  bool erases_cells() const { return features_.background_colour_erase; }
  bool erases_to_row_end() const { return erases_cells() && terminal_columns_ == kColumns; }
  bool erases_below() const { return erases_to_row_end() && terminal_rows_ == kRows; }
  // Whether CSI n b repeats `ch` on this terminal.
  bool repeats(char32_t ch) const {
    return features_.repeat == Repeats::any || (features_.repeat == Repeats::ascii && ch < 0x80);
  }
  // Shifts move cells past the terminal's right edge and in from it: only
  // where that edge is the picture's.
  bool shifts_rows() const { return features_.shift_cells && terminal_columns_ == kColumns; }

  // The terminal's colours (known or not).
  struct Pen {
    bool fg_known = false;
    std::uint32_t fg = 0;
    bool bg_known = false;
    std::uint32_t bg = 0;
    bool blink = false;
    friend bool operator==(const Pen&, const Pen&) = default;
  };
  struct ColourChange;
  static ColourChange colour_change(const Pen& pen, const Glyph& glyph);
  static void apply(Pen& pen, const ColourChange& change, const Glyph& glyph);
  // The bytes set_colours sends for a glyph with the terminal's colours at
  // `pen`, which becomes the pen afterwards.
  int colours_length(Pen& pen, const Glyph& glyph) const;

  void move_to(std::string& out, int row, int column);
  void set_default_background(std::string& out);
  void set_colours(std::string& out, const Glyph& glyph);
  void set_background(std::string& out, std::uint32_t bg);
  // Fills cells [first, last] (indices) of the front buffer as an erase
  // does: blanks in the current background.
  void erased(std::size_t first, std::size_t last);
  void forget_terminal_state();

  // The steps of a frame.
  GlyphBuffer glyphs_of(const Screen& screen, bool blink_shown) const;
  void clear_terminal(std::string& out, const GlyphBuffer& next);
  void scroll_moved_rows(std::string& out, const GlyphBuffer& next);
  void shift_front_rows(int top, int bottom, int shift);
  void erase_blank_bottom(std::string& out, const GlyphBuffer& next);
  void draw_rows(std::string& out, const GlyphBuffer& next);
  void draw_row(std::string& out, const GlyphBuffer& next, int row);
  struct Known;
  Known known() const;
  void restore(const Known& known);
  struct RowStep;
  struct RowState;
  class RowSearch;
  void take_step(std::string& out, const GlyphBuffer& next, int row, const RowStep& step);
  struct ShiftPlan;
  std::optional<ShiftPlan> plan_shifts(const GlyphBuffer& next, int row,
                                       const RowState& state) const;
  int shifted(RowState& state, const ShiftPlan& plan) const;
  void send_shifts(std::string& out, int row, const ShiftPlan& plan);


  ColourMode mode_;
  TerminalFeatures features_;
  int terminal_rows_ = 0, terminal_columns_ = 0;
  GlyphBuffer front_{};
  bool front_valid_ = false;
  // The terminal's cursor and colours, kept from one frame to the next (only
  // frames write to the terminal while its content is known).
  int cursor_row_ = 0, cursor_column_ = 0;  // 0: unknown
  Pen pen_;
  bool bg_default_ = false;  // the terminal's own default background
  bool mark_blink_ = false;  // building the final frame
};

}  // namespace platform
