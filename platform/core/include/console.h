// The console services of the three programs: an 80x25 colour text screen,
// the keyboard, the clock, random numbers, a periodic timer, program chaining
// and the tone queue. One Console per program; it runs on a Device (a face:
// the terminal, the web page, the virtual one of the tests) and behaves the
// same on each.
//
// Rows and columns count from 1. Texts are UTF-8 and are written to the screen
// as code page 437 cells. Keys come back as UTF-8 text ("\r" Enter, "\x1b"
// Esc, "\b" Backspace, "ä" ...), or as "\0" followed by the scan code for an
// extended key.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "screen.h"
#include "tones.h"

namespace platform {

class Device;

// Pass `keep` for an argument of set_colour or locate that stays unchanged.
inline constexpr std::nullopt_t keep = std::nullopt;

// Scan codes of the extended keys the programs test.
namespace scan {
inline constexpr std::uint8_t home = 71, up = 72, page_up = 73, left = 75, right = 77, end = 79,
                              down = 80, page_down = 81, insert = 82, del = 83;
inline constexpr std::uint8_t f1 = 59;  // F1..F10 are 59..68
}  // namespace scan

// Codes of the ordinary control keys (key_code's form).
namespace key {
inline constexpr std::uint8_t backspace = 8, tab = 9, enter = 13, escape = 27, del = 127;
}  // namespace key

// Key texts (poll_key's form) of the keys above.
namespace key_text {
namespace detail {
template <std::uint8_t scan_code>
inline constexpr char extended[2] = {'\0', static_cast<char>(scan_code)};
}  // namespace detail
inline constexpr std::string_view backspace = "\b", tab = "\t", enter = "\r", escape = "\x1b";
inline constexpr std::string_view home{detail::extended<scan::home>, 2},
    up{detail::extended<scan::up>, 2}, page_up{detail::extended<scan::page_up>, 2},
    left{detail::extended<scan::left>, 2}, right{detail::extended<scan::right>, 2},
    end{detail::extended<scan::end>, 2}, down{detail::extended<scan::down>, 2},
    page_down{detail::extended<scan::page_down>, 2}, insert{detail::extended<scan::insert>, 2},
    del{detail::extended<scan::del>, 2};
}  // namespace key_text

// The key text of an extended key: NUL followed by its scan code.
inline std::string extended_key(std::uint8_t scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

// Whether a key text (poll_key's form) is an extended key.
inline bool is_extended_key(std::string_view key) { return key.size() == 2 && key[0] == '\0'; }

// The code of a key's last character: the code page 437 code of a typed
// character (an umlaut is one character), or the scan code of an extended
// key. 0 for the empty text; '?' for a character code page 437 lacks.
std::uint8_t key_code(std::string_view key);

// Clock ticks per second.
inline constexpr double kTicksPerSecond = 18.2;

// Pacing of writes: every print, clear or scroll costs this much clock time.
// It lets the clock move on under a drawing, and shows a drawing that goes on
// for longer than a frame without waits of its own as it goes (what is drawn
// between two waits shows at the second one otherwise), but it is small
// enough that drawing runs
// without noticeable waits: one pass of the title screen's colour animation
// (about 150 prints, 1300 cells) takes a fraction of a clock tick, and the
// thousands of prints of an advertisement break a fraction of a second.
// Animations whose pace is their own use wait_frame.
inline constexpr std::int64_t kWriteCallCostUs = 20;
inline constexpr std::int64_t kWriteCellCostUs = 2;

// A polling loop with nothing new to show sleeps (see poll_key). A loop that polls after every item of a long list (the star field's
// 100 stars) polls many times in a row after items that drew nothing; it is
// taken for a loop that only polls once this many polls in a row found no key
// with nothing drawn in between, more than any list of the programs has items.
inline constexpr int kIdlePollsBeforeSleep = 256;

// Longest line read_line and read_field take.
inline constexpr std::size_t kMaxLineLength = 255;

class Console;

// A random choice as every program makes it: floor(random() * count) + first,
// each of the `count` values equally likely.
int random_int(Console& console, int count, int first);

// --- Waits and reads as the programs make them (console_input.cpp) --------
// Returns once the clock has advanced by more than `seconds`;
// pause_seconds(con, 0) waits for the next clock tick. Reads no key; every
// reading of the clock is a dispatch point of the timer.
void pause_seconds(Console& console, double seconds);
// Waits until `seconds` have passed or the ordinary key with code `key_code`
// is pressed; returns whether that key ended it. seconds <= 0: no time
// limit; key_code 0: no key ends the wait. Every key read meanwhile is
// consumed; extended keys never end the wait.
bool wait_or_key(Console& console, double seconds, int key_code);
// The next key in poll_key's form, polling until one comes: every poll is a
// dispatch point, and the console sleeps until a key comes or the timer's
// handler falls due.
std::string next_key(Console& console);
// wait_key for a whole key, in poll_key's form: an extended key's scan code,
// which wait_key hands out separately, is read with it, so that it cannot
// answer a later read.
std::string wait_whole_key(Console& console);

class Console {
 public:
  // Takes over what the previous program of the chain left (screen, keys).
  explicit Console(Device& device);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  ~Console();

  // --- Screen -------------------------------------------------------------
  void set_text_mode();
  void clear_screen();
  void set_colour(std::optional<int> foreground, std::optional<int> background = keep);
  void locate(std::optional<int> row, std::optional<int> column = keep);
  void print_text(std::string_view text);
  // Writes code page 437 codes as they are, one cell each, like print_text.
  void print_codes(std::string_view cp437);
  void print_code(std::uint8_t code) { print_codes(std::string_view{reinterpret_cast<const char*>(&code), 1}); }
  void print_line(std::string_view text = {});
  void print_number(double value);
  void print_number(double value, std::string_view format);
  void set_text_window(int top, int bottom);
  void reset_text_window();
  int cursor_row() const;
  int cursor_column() const;
  int char_at(int row, int column) const;
  int attr_at(int row, int column) const;
  void save_screen();
  void restore_screen();
  void set_palette(int attribute, int colour);
  void reset_palette();

  // --- Keyboard -----------------------------------------------------------
  // "" when no key is waiting. Polls that keep finding nothing, with nothing
  // drawn in between (see kIdlePollsBeforeSleep), sleep: until the next clock
  // tick or key when the loop reads the clock, else until a key comes or the
  // timer's handler falls due. A loop that only polls costs nothing.
  std::string poll_key();
  // One character; an extended key gives NUL, then its scan code.
  // wait_key, read_line and read_field are blocking reads: a timer expiry
  // that falls while one waits runs its handler as soon as the read is done,
  // before the caller sees what was read.
  std::string wait_key();
  // Reads and discards every waiting key.
  void flush_keys();
  // Edited input of at most kMaxLineLength characters (Left, Right, Home, End,
  // Del, Backspace, Esc clears); ends with a line advance.
  std::string read_line(std::string_view prompt);
  // read_line taken as one field: trimmed, ended by a comma; text after the
  // comma asks again. A field in double quotes keeps its commas and blanks.
  std::string read_field(std::string_view prompt);

  // Paces an animation that has no waits of its own (a marquee, a sweep of
  // shine, a star field): waits until `seconds` after the previous frame slot
  // began, so frames follow at that steady rate whatever their drawing costs.
  // The first call, and a call that comes later than the slot, return at once
  // and start a new slot there. Keys stay waiting; a dispatch point.
  // wait_frame(1 / kTicksPerSecond) at the start of each frame gives one
  // frame per clock tick, the pace of a star field.
  void wait_frame(double seconds);

  // --- Clock and random ---------------------------------------------------
  // Time of day in steps of one clock tick; falls back to 0 at midnight.
  double seconds_since_midnight();
  // Seconds in steps of one clock tick on a clock that never wraps: every
  // wait and time limit measures differences of these readings.
  double elapsed_seconds();
  std::string date_text();  // "MM-DD-YYYY"
  std::string time_text();  // "HH:MM:SS", rounded to the nearest second
  void seed_random(double seed);
  double random();

  // --- Periodic timer -----------------------------------------------------
  void every_seconds(int seconds, std::function<void()> handler);
  void timer_on();
  void timer_off();
  void timer_stop();

  // --- Tones (the tone queue and Music strings) ---------------------------
  void play_tone(double freq_hz, double ticks);
  void play_music(std::string_view music);
  void beep();

  // --- Chaining -----------------------------------------------------------
  [[noreturn]] void start_program(std::string_view name);
  [[noreturn]] void end_program();

  // --- State the programs may read -----------------------------------------
  // Current colour: foreground 0..31, background 0..7.
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  // The text window's rows.
  int window_top() const { return top_; }
  int window_bottom() const { return bottom_; }
  // The row whose column 80 was written last while the cursor waits there
  // (the pending flag), or 0 when it is not waiting. cursor_row and
  // cursor_column then already name column 1 of the next row; a program that
  // must put the cursor back exactly as it was needs this as well.
  int pending_row() const { return pending_ ? row_ : 0; }

  // --- For the faces and the tests ------------------------------------------
  const Screen& screen() const { return screen_; }
  const MusicSettings& music_settings() const { return music_; }

 private:
  // Implementation state; the members below are the platform's own.
  Device& device_;
  Screen screen_;
  Screen hidden_;
  int fg_ = 7, bg_ = 0;
  int row_ = 1, col_ = 1;
  bool pending_ = false;  // column 80 written; the next character advances first
  int top_ = 1, bottom_ = 24;
  std::deque<std::uint8_t> keys_;  // key codes, as the device's KeyQueue
  std::optional<std::uint8_t> pending_scan_;  // wait_key's second half

  // Periodic timer.
  enum class TimerState { off, on, stopped };
  TimerState timer_state_ = TimerState::off;
  std::function<void()> handler_;
  std::int64_t interval_ticks_ = 0;
  std::int64_t next_expiry_tick_ = 0;
  bool remembered_tick_ = false;
  bool due_ = false;
  bool in_handler_ = false;

  // Pacing of writes, and when the program last waited for time or a key
  // (what it drew since then is not shown yet).
  std::int64_t paced_until_us_ = 0;
  std::int64_t waited_us_ = 0;

  // Idling of busy loops: the tick of the last clock reading, and whether
  // anything was written or a key taken since that reading / the last poll.
  std::optional<std::int64_t> last_reading_tick_;
  bool active_since_reading_ = false;
  // Readings in a row that repeated the one before (see read_clock).
  static constexpr int kRepeatedReadingsBeforeSleep = 2;
  int repeated_readings_ = 0;
  bool active_since_poll_ = false;
  bool clock_read_since_poll_ = false;
  int idle_polls_ = 0;  // polls in a row that found nothing new
  void note_activity() { active_since_reading_ = active_since_poll_ = true; }

  // Start of the current frame slot (wait_frame).
  std::optional<std::int64_t> frame_slot_us_;

  // Random source.
  std::uint64_t rng_state_ = 0x853c49e6748fea9bULL;

  // Screen model (console.cpp).
  std::uint8_t current_attr() const;
  int row_after_advance() const;
  void line_advance();
  void scroll_window();
  void put_cell(int row, int column, std::uint8_t ch, std::uint8_t attr);
  void write_codes(std::string_view cp437);
  void charge_write(std::int64_t cells);

  // Every wait for time or a key goes through here: the device shows the
  // screen while it waits (console.cpp).
  void idle_until(std::int64_t deadline_us, bool wake_on_key);

  // Clock and timer (console.cpp).
  std::int64_t current_tick();
  void idle_until_next_tick(std::int64_t tick);
  std::int64_t read_clock();
  void advance_timer(std::int64_t tick);
  // When the timer's handler falls due next (kForever: not while the timer
  // is off or stopped, or inside the handler).
  std::int64_t next_handler_us() const;
  void dispatch_timer();

  // Keyboard (console_input.cpp).
  void collect_keys();
  std::optional<std::string> take_key();
  std::string take_key_blocking();
  std::string edit_line();
  // The cells edit_line draws the line in (console_input.cpp).
  struct LineArea;
  // read_line and read_field without the timer dispatch at their end.
  std::string read_line_deferred(std::string_view prompt);
  std::string read_field_deferred(std::string_view prompt);
  // Returns `value` after running a timer handler that fell due during a
  // blocking read.
  std::string after_blocking_read(std::string value);

  // --- Tone queue (console_tones.cpp) ---
  // The music settings, kept for the whole run of the program.
  MusicSettings music_;
  // End time of each queued entry on the device clock.
  std::deque<std::int64_t> tone_ends_us_;
  // End time of the last entry queued, kept after it has played: an entry
  // queued a moment after it joins it directly (see queue_tone).
  std::optional<std::int64_t> last_tone_end_us_;
  // Silences at once and empties the queue (play_tone(0, 0), chaining).
  void stop_sound();
  // Forgets the entries that have finished playing.
  void drop_played_tones();
  // Waits (blocking, no timer handler) until `deadline_us` on the device clock.
  void wait_for_tones_until(std::int64_t deadline_us);
  // Appends one entry, first waiting for room when the queue is full.
  void queue_tone(const Tone& tone);
  // --- end of tone queue ---

};

}  // namespace platform
