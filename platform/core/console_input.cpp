// The keyboard: polling and waiting reads, and the line editor of read_line
// and read_field.

#include <algorithm>
#include <vector>

#include "console.h"
#include "device.h"
#include "line_edit.h"
#include "text.h"

namespace platform {

namespace {

// The key text of an ordinary key code: control keys as themselves ("\r",
// "\b", "\x1b"), everything else as the character code page 437 shows.
std::string ordinary_key_text(std::uint8_t code) {
  if (code < 32 || code == key::del) return std::string(1, static_cast<char>(code));
  return cp437_to_utf8(code);
}

// Swaps foreground and background: the look of the cell under the input
// cursor inside the text.
std::uint8_t inverted(std::uint8_t attr) {
  const Cell cell{0, attr};
  return attribute_of(cell.background(), cell.foreground());
}

}  // namespace

std::uint8_t key_code(std::string_view key) {
  if (key.empty()) return 0;
  if (is_extended_key(key)) return static_cast<std::uint8_t>(key[1]);
  if (key.size() == 1) return static_cast<std::uint8_t>(key[0]);
  const std::string codes = utf8_to_cp437(key);
  return static_cast<std::uint8_t>(codes.back());
}

void Console::flush_keys() {
  // Everything waiting goes at once, queue by queue, however much it is;
  // keys that arrive later are not waited for.
  constexpr int kMostRounds = 64;
  dispatch_timer();
  for (int round = 0; round < kMostRounds; ++round) {
    collect_keys();
    if (keys_.empty()) break;
    const bool full = keys_.size() >= kMaxWaitingKeys - 1;
    keys_.clear();
    note_activity();
    if (!full) break;
  }
  // Ends as a poll that finds nothing: with nothing drawn, it waits a tick.
  poll_key();
}

void Console::collect_keys() { device_.collect_keys(keys_); }

// One key in poll_key's form, or nothing when none is waiting.
std::optional<std::string> Console::take_key() {
  collect_keys();
  while (!keys_.empty()) {
    const std::uint8_t code = keys_.front();
    keys_.pop_front();
    note_activity();
    if (code != 0) return ordinary_key_text(code);
    if (keys_.empty()) break;  // an extended key cut in half: drop it
    const std::uint8_t scan_code = keys_.front();
    keys_.pop_front();
    return extended_key(scan_code);
  }
  return std::nullopt;
}

std::string Console::take_key_blocking() {
  for (;;) {
    if (std::optional<std::string> key = take_key()) return *key;
    idle_until(kForever, true);
  }
}

std::string Console::poll_key() {
  dispatch_timer();
  if (std::optional<std::string> key = take_key()) return *key;
  // A polling loop with nothing new to see sleeps: one that reads the clock
  // until the next tick or key, one that only polls keys until a key comes
  // or the timer's handler falls due, since nothing else can change what it
  // sees. One that draws as it polls runs at the pace of its writes, even
  // where some of its items draw nothing.
  if (active_since_poll_) {
    idle_polls_ = 0;
  } else if (idle_polls_ < kIdlePollsBeforeSleep) {
    ++idle_polls_;
  } else if (clock_read_since_poll_) {
    idle_until_next_tick(current_tick());
  } else {
    collect_keys();
    idle_until(next_handler_us(), true);
  }
  active_since_poll_ = false;
  clock_read_since_poll_ = false;
  return {};
}

std::string Console::after_blocking_read(std::string value) {
  dispatch_timer();
  return value;
}

std::string Console::wait_key() {
  if (pending_scan_) {
    const char scan_code = static_cast<char>(*pending_scan_);
    pending_scan_.reset();
    return after_blocking_read(std::string(1, scan_code));
  }
  const std::string key = take_key_blocking();
  if (!is_extended_key(key)) return after_blocking_read(key);
  pending_scan_ = static_cast<std::uint8_t>(key[1]);
  return after_blocking_read(std::string(1, '\0'));
}

std::string Console::read_line(std::string_view prompt) {
  return after_blocking_read(read_line_deferred(prompt));
}

std::string Console::read_line_deferred(std::string_view prompt) {
  print_text(prompt);
  return edit_line();
}

// The cells a line being read covers: from the cursor on to the end of the
// text window (or of the screen, when the cursor stands outside the window).
// The window scrolls when the text needs another row. While reading, the
// input cursor shows as "_" after the text, or as an inverted cell inside it.
struct Console::LineArea {
  struct Place {
    int row, column;
  };

  explicit LineArea(Console& console);
  // Where the line's cell `i` stands.
  Place place(std::size_t i) const;
  // Draws `line`, with its cursor or without.
  void draw(const LineEdit& line, bool show_cursor);
  // The cursor after the text as written; empty text leaves it at the start.
  void leave_cursor_after(const std::string& text);

  Console& con;
  int start_row;
  const int start_col;
  const bool in_window;
  const int last_row;
  std::size_t capacity = 0;  // cells the text may fill
  const std::uint8_t attr;
  // What the cells held before, for the cells the text never reaches (such
  // as the one under the cursor mark).
  std::vector<Cell> original;
  std::size_t longest = 0;  // cells the text has ever covered
};

Console::LineArea::LineArea(Console& console)
    : con(console),
      start_row(console.row_),
      start_col(console.col_),
      in_window(start_row >= console.top_ && start_row <= console.bottom_),
      last_row(in_window ? console.bottom_ : kRows),
      attr(console.current_attr()) {
  const int first_row = in_window ? con.top_ : start_row;
  const int room = (last_row - first_row + 1) * kColumns - (start_col - 1);
  capacity = static_cast<std::size_t>(std::clamp<int>(room, 0, static_cast<int>(kMaxLineLength)));
  original.assign(capacity + 1, Cell{32, attr});
  for (std::size_t i = 0; i <= capacity; ++i) {
    const Place p = place(i);
    if (p.row <= last_row) original[i] = con.screen_.at(p.row, p.column);
  }
}

Console::LineArea::Place Console::LineArea::place(std::size_t i) const {
  const auto offset = static_cast<int>(i) + start_col - 1;
  return Place{start_row + offset / kColumns, offset % kColumns + 1};
}

void Console::LineArea::draw(const LineEdit& line, bool show_cursor) {
  const std::string& text = line.text;
  const std::size_t used = text.size() + (show_cursor ? 1 : 0);
  const int rows_needed = (start_col - 1 + static_cast<int>(used) + kColumns - 1) / kColumns;
  while (in_window && start_row + rows_needed - 1 > con.bottom_ && start_row > con.top_) {
    con.scroll_window();
    --start_row;
  }
  longest = std::max(longest, text.size());
  std::int64_t changed = 0;
  for (std::size_t i = 0; i <= std::min(std::max(longest, text.size() + 1), capacity); ++i) {
    Cell cell = i < text.size() ? Cell{static_cast<std::uint8_t>(text[i]), attr}
                : i < longest   ? Cell{32, attr}
                                : original[i];
    if (show_cursor && i == line.cursor) cell = i < text.size() ? Cell{cell.ch, inverted(attr)}
                                                                : Cell{'_', attr};
    const Place p = place(i);
    if (p.row > last_row || con.screen_.at(p.row, p.column) == cell) continue;
    con.put_cell(p.row, p.column, cell.ch, cell.attr);
    ++changed;
  }
  if (changed > 0) con.charge_write(changed);
}

void Console::LineArea::leave_cursor_after(const std::string& text) {
  if (text.empty()) {
    con.row_ = start_row;
    con.col_ = start_col;
    con.pending_ = false;
    return;
  }
  const Place last = place(text.size() - 1);
  con.row_ = std::min(last.row, kRows);
  con.pending_ = last.column == kColumns;
  con.col_ = con.pending_ ? kColumns : last.column + 1;
}

// Reads one line with echo from the cursor on. When Enter ends the line the
// screen holds the text alone, as written, and the cursor makes a line
// advance.
std::string Console::edit_line() {
  if (pending_) line_advance();
  LineArea area(*this);
  LineEdit line;
  area.draw(line, true);
  for (;;) {
    const std::string key = take_key_blocking();
    if (key == key_text::enter) break;
    // The Delete key's code erases before the cursor, as Backspace does.
    line.apply(key_code(key) == key::del && !is_extended_key(key) ? key_text::backspace : key,
               area.capacity);
    area.draw(line, true);
  }
  area.draw(line, false);
  area.leave_cursor_after(line.text);
  line_advance();
  return cp437_string_to_utf8(line.text);
}

void pause_seconds(Console& console, double seconds) {
  const double start = console.elapsed_seconds();
  while (console.elapsed_seconds() <= start + seconds) {
  }
}

bool wait_or_key(Console& console, double seconds, int key_code) {
  const double start = console.elapsed_seconds();
  for (;;) {
    if (seconds > 0 && console.elapsed_seconds() - start >= seconds) return false;
    const std::string key = console.poll_key();
    if (key_code != 0 && !key.empty() && !is_extended_key(key) &&
        platform::key_code(key) == key_code)
      return true;
  }
}

std::string next_key(Console& console) {
  for (;;) {
    std::string key = console.poll_key();
    if (!key.empty()) return key;
  }
}

std::string wait_whole_key(Console& console) {
  const std::string key = console.wait_key();
  if (key != std::string_view("\0", 1)) return key;
  return extended_key(key_code(console.wait_key()));
}

std::string Console::read_field(std::string_view prompt) {
  return after_blocking_read(read_field_deferred(prompt));
}

std::string Console::read_field_deferred(std::string_view prompt) {
  for (;;) {
    // A rejected line and its new prompt are still inside the read.
    const std::string line = trim_blanks(read_line_deferred(prompt));
    std::string_view rest;
    std::string field;
    if (line.starts_with('"')) {
      // A quoted field keeps its commas and blanks.
      const std::size_t close = line.find('"', 1);
      if (close == std::string::npos) return trim_blanks(std::string_view(line).substr(1));
      field = line.substr(1, close - 1);
      const std::string after = trim_blanks(std::string_view(line).substr(close + 1));
      if (after.empty()) return field;
      if (after[0] != ',') {
        print_line("Korrigieren Sie die Eingabe");
        continue;
      }
      rest = std::string_view(line).substr(line.find(',', close) + 1);
    } else {
      const std::size_t comma = line.find(',');
      field = trim_blanks(std::string_view(line).substr(0, comma));
      if (comma == std::string::npos) return field;
      rest = std::string_view(line).substr(comma + 1);
    }
    if (trim_blanks(rest).empty()) return field;
    print_line("Korrigieren Sie die Eingabe");
  }
}

}  // namespace platform
