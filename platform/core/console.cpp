// The screen model, the clock, random numbers, the periodic timer and
// chaining. The keyboard and the line editor are in console_input.cpp, the
// tone queue in console_tones.cpp.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "console.h"
#include "device.h"
#include "text.h"

namespace platform {

namespace {

constexpr std::int64_t kUsPerTenSeconds = 10'000'000;
constexpr std::int64_t kTicksPerTenSeconds = 182;

// How far the pacing of writes may run ahead of the clock before the console
// waits for it to catch up.
constexpr std::int64_t kPacingSlackUs = 2'000;

// Clock tick (of 1/18.2 s) that `us` falls into, without overflow.
std::int64_t tick_of(std::int64_t us) {
  return us / kUsPerTenSeconds * kTicksPerTenSeconds +
         us % kUsPerTenSeconds * kTicksPerTenSeconds / kUsPerTenSeconds;
}

// First microsecond of clock tick `tick`.
std::int64_t tick_start_us(std::int64_t tick) {
  const std::int64_t whole = tick / kTicksPerTenSeconds;
  const std::int64_t rest = tick % kTicksPerTenSeconds;
  return whole * kUsPerTenSeconds +
         (rest * kUsPerTenSeconds + kTicksPerTenSeconds - 1) / kTicksPerTenSeconds;
}

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// The digits of a number as the period's PRINT shows them: whole values
// without a decimal point, others with up to seven significant digits and no
// leading zero before the point.
std::string number_digits(double magnitude) {
  char buffer[64];
  if (magnitude == std::floor(magnitude) && magnitude < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%.7G", magnitude);
  std::string digits = buffer;
  if (digits.find('E') == std::string::npos && digits.find('.') != std::string::npos) {
    digits.erase(digits.find_last_not_of('0') + 1);
    if (digits.back() == '.') digits.pop_back();
  }
  if (digits.starts_with("0.")) digits.erase(0, 1);
  return digits;
}

}  // namespace

Console::Console(Device& device) : device_(device) {
  device_.inherited(screen_, keys_);
  screen_.palette = kDefaultPalette;
  hidden_ = screen_;
  paced_until_us_ = waited_us_ = device_.now_us();
}

Console::~Console() = default;

// --- Screen ---------------------------------------------------------------

std::uint8_t Console::current_attr() const { return attribute_of(fg_, bg_); }

// The row a line advance leads to: the next one, or the same one on the
// window's bottom row (which scrolls) and on row 25 below the window (which
// has nowhere to go).
int Console::row_after_advance() const {
  if (row_ == bottom_ || row_ >= kRows) return row_;
  return row_ + 1;
}

void Console::line_advance() {
  pending_ = false;
  col_ = 1;
  if (row_ == bottom_) {
    scroll_window();
  } else {
    row_ = row_after_advance();
  }
}

void Console::scroll_window() {
  const auto first = screen_.cells.begin() + (top_ - 1) * kColumns;
  const auto last = screen_.cells.begin() + bottom_ * kColumns;
  std::copy(first + kColumns, last, first);
  std::fill(last - kColumns, last, Cell{32, current_attr()});
  // Moving rows is one block copy; only the refilled row costs cell time.
  charge_write(kColumns);
}

void Console::put_cell(int row, int column, std::uint8_t ch, std::uint8_t attr) {
  screen_.at(row, column) = Cell{ch, attr};
  note_activity();
}

void Console::write_codes(std::string_view cp437) {
  const auto length = static_cast<int>(cp437.size());
  const int room = pending_ ? 0 : kColumns - col_ + 1;
  if (length > 0 && length > room && (col_ != 1 || pending_)) line_advance();
  const std::uint8_t attr = current_attr();
  for (char c : cp437) {
    if (pending_) line_advance();
    put_cell(row_, col_, static_cast<std::uint8_t>(c), attr);
    if (col_ == kColumns) {
      pending_ = true;
    } else {
      ++col_;
    }
  }
  charge_write(length);
}

void Console::charge_write(std::int64_t cells) {
  note_activity();
  const std::int64_t now = device_.now_us();
  paced_until_us_ = std::max(now, paced_until_us_) + kWriteCallCostUs + kWriteCellCostUs * cells;
  if (paced_until_us_ - now <= kPacingSlackUs) return;
  // The picture is usually half drawn here: the clock runs on and nothing is
  // shown, so that an animation step shows whole at the wait that ends it.
  // Only a drawing that goes on for longer than a frame without any wait of
  // its own is shown as it goes, a frame at a time.
  if (now - waited_us_ < kFrameIntervalUs) {
    device_.pace_until(paced_until_us_);
  } else {
    idle_until(paced_until_us_, false);
  }
}

void Console::set_text_mode() {
  top_ = 1;
  bottom_ = kRows - 1;
}

void Console::clear_screen() {
  const auto first = screen_.cells.begin() + (top_ - 1) * kColumns;
  const auto last = screen_.cells.begin() + bottom_ * kColumns;
  std::fill(first, last, Cell{32, current_attr()});
  row_ = top_;
  col_ = 1;
  pending_ = false;
  charge_write(last - first);
}

void Console::set_colour(std::optional<int> foreground, std::optional<int> background) {
  if (foreground) fg_ = std::clamp(*foreground, 0, 31);
  if (background) bg_ = std::clamp(*background, 0, 7);
}

void Console::locate(std::optional<int> row, std::optional<int> column) {
  if (row) row_ = std::clamp(*row, 1, kRows);
  if (column) col_ = std::clamp(*column, 1, kColumns);
  pending_ = false;
}

void Console::print_text(std::string_view text) { write_codes(utf8_to_cp437(text)); }

void Console::print_codes(std::string_view cp437) { write_codes(cp437); }

void Console::print_line(std::string_view text) {
  print_text(text);
  line_advance();
}

void Console::print_number(double value) {
  if (value == 0.0) value = 0.0;  // no "-0"
  const std::string sign = value < 0.0 ? "-" : " ";
  print_text(sign + number_digits(std::fabs(value)) + " ");
}

void Console::print_number(double value, std::string_view format) {
  const double rounded = std::round(value);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.0f", rounded == 0.0 ? 0.0 : rounded);
  const std::string digits = buffer;
  std::string out;
  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '#') {
      out += format[i++];
      continue;
    }
    std::size_t width = 0;
    while (i < format.size() && format[i] == '#') ++width, ++i;
    // A number wider than its field is shown whole rather than cut.
    if (digits.size() < width) out.append(width - digits.size(), ' ');
    out += digits;
  }
  print_text(out);
}

void Console::set_text_window(int top, int bottom) {
  top_ = std::clamp(top, 1, kRows);
  bottom_ = std::clamp(bottom, top_, kRows);
  row_ = top_;
  col_ = 1;
  pending_ = false;
}

void Console::reset_text_window() { set_text_window(1, kRows); }

int Console::cursor_row() const { return pending_ ? row_after_advance() : row_; }

int Console::cursor_column() const { return pending_ ? 1 : col_; }

namespace {

void check_cell(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns)
    throw std::out_of_range("no screen cell at row " + std::to_string(row) + ", column " +
                            std::to_string(column));
}

}  // namespace

int Console::char_at(int row, int column) const {
  check_cell(row, column);
  return screen_.at(row, column).ch;
}

int Console::attr_at(int row, int column) const {
  check_cell(row, column);
  return screen_.at(row, column).attr;
}

void Console::save_screen() { hidden_.cells = screen_.cells; }

void Console::restore_screen() {
  screen_.cells = hidden_.cells;
  // A page copy, not cell by cell.
  charge_write(0);
}

void Console::set_palette(int attribute, int colour) {
  screen_.palette.at(static_cast<std::size_t>(std::clamp(attribute, 0, 15))) =
      static_cast<std::uint8_t>(std::clamp(colour, 0, 63));
  note_activity();
}

void Console::reset_palette() {
  screen_.palette = kDefaultPalette;
  note_activity();
}

// --- Clock and random -----------------------------------------------------

void Console::idle_until(std::int64_t deadline_us, bool wake_on_key) {
  device_.idle_until(deadline_us, wake_on_key, screen_);
  waited_us_ = device_.now_us();
}

std::int64_t Console::current_tick() { return tick_of(device_.now_us()); }

void Console::idle_until_next_tick(std::int64_t tick) {
  // Keys that have arrived move to the queue first, so that only a new key
  // cuts the sleep short.
  collect_keys();
  idle_until(tick_start_us(tick + 1), true);
}

// A clock reading is a dispatch point. A loop that keeps reading the same
// tick with nothing drawn in between only waits for the clock: it sleeps until
// the next tick instead of spinning. Two repeats are let through: a wait that
// directly follows another one takes its start reading that way, also when a
// loop reads the clock once more in between (a step that drew nothing, then
// its time check, then the next pause); sleeping there would make the wait
// start a tick late.
std::int64_t Console::read_clock() {
  dispatch_timer();
  std::int64_t tick = current_tick();
  const bool repeat = last_reading_tick_ == tick && !active_since_reading_;
  if (repeat && repeated_readings_ >= kRepeatedReadingsBeforeSleep) {
    idle_until_next_tick(tick);
    tick = current_tick();
    repeated_readings_ = 0;
  } else {
    repeated_readings_ = repeat ? repeated_readings_ + 1 : 0;
  }
  last_reading_tick_ = tick;
  active_since_reading_ = false;
  clock_read_since_poll_ = true;
  return tick;
}

double Console::elapsed_seconds() { return static_cast<double>(read_clock()) / kTicksPerSecond; }

double Console::seconds_since_midnight() {
  read_clock();
  const std::int64_t day_tick = tick_of(device_.wall_time().us_since_midnight);
  return static_cast<double>(day_tick) / kTicksPerSecond;
}

std::string Console::date_text() {
  clock_read_since_poll_ = true;
  const WallTime now = device_.wall_time();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%04d", now.month, now.day, now.year);
  return buffer;
}

std::string Console::time_text() {
  clock_read_since_poll_ = true;
  const WallTime now = device_.wall_time();
  // Rounded to the nearest second; the last half second of the day stays
  // 23:59:59 rather than showing 24:00:00.
  const std::int64_t second =
      std::min<std::int64_t>((now.us_since_midnight + 500'000) / 1'000'000, 86'399);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", static_cast<int>(second / 3600),
                static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
  return buffer;
}

void Console::wait_frame(double seconds) {
  dispatch_timer();
  const std::int64_t now = device_.now_us();
  const std::int64_t interval = std::llround(std::max(seconds, 0.0) * 1e6);
  std::int64_t slot = frame_slot_us_ ? *frame_slot_us_ + interval : now;
  // A frame that ran late starts the next slot where it is, without making
  // up for the lost time with frames in a rush.
  if (slot < now) slot = now;
  idle_until(slot, false);
  frame_slot_us_ = slot;
  // A loop paced by frames is not a busy loop: the polls of its next frame
  // count afresh, even when a frame drew nothing at all.
  idle_polls_ = 0;
}

void Console::seed_random(double seed) {
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof seed);
  std::memcpy(&bits, &seed, sizeof bits);
  rng_state_ = bits ^ 0x853c49e6748fea9bULL;
  splitmix64(rng_state_);
}

int random_int(Console& console, int count, int first) {
  return static_cast<int>(std::floor(console.random() * count)) + first;
}

double Console::random() {
  if (const std::optional<double> draw = device_.scripted_random())
    return std::clamp(*draw, 0.0, std::nextafter(1.0, 0.0));
  return static_cast<double>(splitmix64(rng_state_) >> 11) * 0x1.0p-53;
}

// --- Periodic timer -------------------------------------------------------

// Runs the countdown up to `tick`: each expiry reloads at once (so ticks stay
// periodic whatever the handler costs) and either falls due, when the timer
// is on, or is remembered, when it is stopped or its handler is running.
void Console::advance_timer(std::int64_t tick) {
  if (timer_state_ == TimerState::off || interval_ticks_ <= 0 || tick < next_expiry_tick_) return;
  const std::int64_t expiries = (tick - next_expiry_tick_) / interval_ticks_ + 1;
  next_expiry_tick_ += expiries * interval_ticks_;
  if (timer_state_ == TimerState::on && !in_handler_) {
    due_ = true;
  } else {
    remembered_tick_ = true;
  }
}

std::int64_t Console::next_handler_us() const {
  if (timer_state_ != TimerState::on || in_handler_ || interval_ticks_ <= 0) return kForever;
  // Already due: it runs at the next dispatch point, so no wait at all.
  if (due_) return 0;
  return tick_start_us(next_expiry_tick_);
}

void Console::dispatch_timer() {
  advance_timer(current_tick());
  if (in_handler_ || timer_state_ != TimerState::on || !due_) return;
  due_ = false;
  struct HandlerScope {
    bool& flag;
    explicit HandlerScope(bool& f) : flag(f) { flag = true; }
    ~HandlerScope() { flag = false; }
  };
  {
    HandlerScope scope(in_handler_);
    const std::function<void()> handler = handler_;  // the handler may replace itself
    if (handler) handler();
    advance_timer(current_tick());
  }
  // A tick remembered while the handler ran runs it again at the next
  // dispatch point.
  if (timer_state_ == TimerState::on && remembered_tick_) {
    remembered_tick_ = false;
    due_ = true;
  }
}

void Console::every_seconds(int seconds, std::function<void()> handler) {
  seconds = std::clamp(seconds, 1, 86'400);
  // An expiry that fell since the last dispatch point still counts before
  // the countdown restarts.
  advance_timer(current_tick());
  handler_ = std::move(handler);
  interval_ticks_ = 18LL * seconds + std::lround(seconds / 5.0);
  if (timer_state_ != TimerState::off) next_expiry_tick_ = current_tick() + interval_ticks_;
}

void Console::timer_on() {
  if (timer_state_ == TimerState::off) next_expiry_tick_ = current_tick() + interval_ticks_;
  timer_state_ = TimerState::on;
  if (remembered_tick_ && !in_handler_) {
    remembered_tick_ = false;
    due_ = true;
  }
}

void Console::timer_off() {
  timer_state_ = TimerState::off;
  remembered_tick_ = false;
  due_ = false;
}

void Console::timer_stop() {
  if (timer_state_ == TimerState::off) next_expiry_tick_ = current_tick() + interval_ticks_;
  // An expiry already due but not yet dispatched stays owed as a remembered tick.
  if (due_) remembered_tick_ = true;
  due_ = false;
  timer_state_ = TimerState::stopped;
}

// --- Chaining -------------------------------------------------------------

void Console::start_program(std::string_view name) {
  stop_sound();
  collect_keys();
  device_.start_program(name, screen_, keys_);
  std::abort();  // a device's start_program never returns
}

void Console::end_program() {
  stop_sound();
  device_.end_program(screen_, keys_);
  std::abort();  // a device's end_program never returns
}

}  // namespace platform
