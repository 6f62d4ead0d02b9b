/*
 * Simulates a console device on a clock that moves only when the program waits, or to the time
 * limit when a wait would pass it. Setup calls fill a shared State with timed keys, random draws,
 * a wall time and limits; the device then serves the program from it and records tones, frames,
 * wake-ups and screens for later reading. Waits pass a limit check before sleep_until moves the
 * clock, and collect_keys hands over the keys due by then. A run ends by throwing VirtualExit,
 * which run_virtual catches and returns as the result.
 */
#include "virtual_device.h"

#include <cmath>
#include <deque>
#include <map>
#include <stdexcept>

#include "console.h"
#include "display.h"
#include "frame_pacer.h"
#include "text.h"

namespace platform {

namespace {

constexpr std::int64_t kUsPerDay = 86'400'000'000LL;

std::int64_t to_us(double seconds) { return std::llround(seconds * 1e6); }

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t days_from_civil(int y, int m, int d) {
  // The year is counted from March, so January and February belong to the year before and the leap
  // day comes last.
  y -= m <= 2 ? 1 : 0;
  // Subtracting 399 first makes the division round down for negative years: -1 gives era -1 and
  // year 399 of it.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // The day within the March-based year. For 22 December, m becomes 9, (153 * 9 + 2) / 5 is 275,
  // and adding 21 gives 296.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 moves day 0 from 0000-03-01 to 1970-01-01.
  // 2026-12-22 gives 5 * 146097 + 9792 - 719468 = 20809.
  return era * 146097 + doe - 719468;
}

void civil_from_days(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. For day 9792 of the era, 6 leap days go, and
  // 9786 / 365 gives year 26.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// Key codes of UTF-8 text; a character code page 437 lacks is a fault of the
// test script.
std::vector<std::uint8_t> key_codes(std::string_view text) {
  std::vector<std::uint8_t> codes;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = begin + first_utf8_char(text.substr(begin)).length;
    const std::string_view character = text.substr(begin, end - begin);
    const std::string code = utf8_to_cp437(character);
    // A "?" that was not typed as one marks a failed conversion, so a real question mark must be
    // let through here.
    if (code == "?" && character != "?")
      throw std::invalid_argument("no code page 437 key for \"" + std::string(character) + "\"");
    codes.push_back(static_cast<std::uint8_t>(code[0]));
    begin = end;
  }
  return codes;
}

// Records what is queued and plays it out as a real device would, behind
// the same lead.
class RecordingSink : public ToneSink {
 public:
  explicit RecordingSink(const std::int64_t& now_us) : now_us_(now_us) {}
  void play(const Tone& tone) override {
    tones_.push_back({now_us_, tone});
    playout_.play(now_us_, tone.units);
  }
  // Only the playout is dropped; tones already recorded stay in the list.
  void stop() override {
    ++stops_;
    playout_.stop();
  }
  void beep() override { ++beeps_; }
  bool has_queued_sound() override { return playout_.busy(now_us_); }

  // Refers to the clock in State, so each tone is stamped with the virtual time at which it was
  // queued.
  const std::int64_t& now_us_;
  PlayoutModel playout_{kSoundLeadUnits};
  std::vector<RecordedTone> tones_;
  int stops_ = 0;
  int beeps_ = 0;
};

}  // namespace

struct VirtualDevice::State {
  std::int64_t now_us = 0;
  int year = 2026, month = 12, day = 22;
  std::int64_t wall_us_at_zero = 10LL * 3600 * 1'000'000;
  std::int64_t time_limit_us = 3600LL * 1'000'000;
  // Ordered by due time in microseconds; entries with equal times keep the order in which they
  // were scripted. An entry is taken whole, so the two bytes of an extended key stay together.
  std::multimap<std::int64_t, std::vector<std::uint8_t>> scripted_keys;
  KeyQueue type_ahead;
  std::optional<Screen> inherited_screen;
  std::deque<double> random_draws;
  // Bound to now_us of this very State: a copied State would have a sink that still reads the
  // first one's clock.
  RecordingSink sink{now_us};
  std::int64_t wake_lateness_us = 0;
  int frames = 0;
  std::vector<std::int64_t> wake_ups_us;
  Screen last_screen;
  KeyQueue keys_left;
  // With pace_frames.
  std::optional<FramePacer> pacer;
  std::optional<Screen> shown;
  bool shown_phase = true;
  std::vector<std::int64_t> updates_us;
};

// The virtual face as the frame pacer sees it: a picture that changes what
// is seen is an update; a sleep ends by time (late as set) or at the next
// scripted key.
class VirtualDevice::PacedWait : public PacedFace {
 public:
  explicit PacedWait(VirtualDevice& device) : device_(device), s_(*device.state_) {}

  std::int64_t now_us() override { return s_.now_us; }
  void show(const Screen& screen) override {
    device_.present(screen);
    const bool phase = blink_visible(s_.now_us);
    // The first picture always counts. After that, an equal picture counts only if it has blinking
    // cells and the blink phase has turned since the last call.
    const bool changed =
        !s_.shown || *s_.shown != screen || (has_blinking_cells(screen) && phase != s_.shown_phase);
    s_.shown = screen;
    s_.shown_phase = phase;
    if (!changed) return;
    s_.updates_us.push_back(s_.now_us);
    // The pacer needs no test here, since idle_until builds a PacedWait only when there is one.
    s_.pacer->frame_sent(s_.now_us);
  }
  std::int64_t attend() override { return kForever; }
  bool key_ready() const override {
    return !s_.scripted_keys.empty() && s_.scripted_keys.begin()->first <= s_.now_us;
  }
  // With the clock at 1,000,000, a limit of 500,000 and a key at 1,200,000, the sleep ends at
  // 1,200,000 exactly. With the key at 1,600,000 it ends at 1,500,000 plus the lateness. Without a
  // limit, only a scripted key can end it.
  void sleep(SleepLimit limit, bool wake_on_key) override {
    std::int64_t target = limit ? s_.now_us + *limit : kForever;
    const bool key_first = wake_on_key && !s_.scripted_keys.empty() &&
                           s_.scripted_keys.begin()->first <= target;
    if (key_first) target = s_.scripted_keys.begin()->first;
    device_.check_wait(target);
    device_.sleep_until(key_first ? target : target + s_.wake_lateness_us);
  }

 private:
  VirtualDevice& device_;
  State& s_;
};

VirtualDevice::VirtualDevice() : state_(std::make_shared<State>()) {}

void VirtualDevice::set_wall_time(int year, int month, int day, int hour, int minute,
                                  double second) {
  state_->year = year;
  state_->month = month;
  state_->day = day;
  // This is the wall time at virtual time zero, not at the moment of the call; 10:30 is stored as
  // 630 minutes, or 37,800,000,000 microseconds.
  state_->wall_us_at_zero = (hour * 60LL + minute) * 60'000'000LL + to_us(second);
}

void VirtualDevice::type_at(double seconds, std::string_view text) {
  // An entry without codes would still end a wait for a key, yet deliver none.
  if (text.empty()) return;
  state_->scripted_keys.emplace(to_us(seconds), key_codes(text));
}

void VirtualDevice::key_at(double seconds, std::string_view key) {
  // An extended key is queued as 0 followed by its second byte, the scan code; other text goes
  // through type_at.
  if (is_extended_key(key)) {
    state_->scripted_keys.emplace(
        to_us(seconds), std::vector<std::uint8_t>{0, static_cast<std::uint8_t>(key[1])});
  } else {
    type_at(seconds, key);
  }
}

void VirtualDevice::type_ahead(std::string_view text) {
  for (std::uint8_t code : key_codes(text)) state_->type_ahead.push_back(code);
}

void VirtualDevice::script_random(std::vector<double> draws) {
  state_->random_draws.insert(state_->random_draws.end(), draws.begin(), draws.end());
}

void VirtualDevice::set_time_limit(double seconds) { state_->time_limit_us = to_us(seconds); }

void VirtualDevice::set_wake_lateness(double seconds) {
  state_->wake_lateness_us = to_us(seconds);
}

void VirtualDevice::inherit_screen(const Screen& screen) { state_->inherited_screen = screen; }

// From here on idle_until works through the pacer, and updates_us starts to fill. A further call
// replaces the pacer with a fresh one.
void VirtualDevice::pace_frames() { state_->pacer.emplace(); }

double VirtualDevice::now_seconds() const { return static_cast<double>(state_->now_us) / 1e6; }

const std::vector<RecordedTone>& VirtualDevice::tones() const { return state_->sink.tones_; }

int VirtualDevice::stops() const { return state_->sink.stops_; }

int VirtualDevice::beeps() const { return state_->sink.beeps_; }

int VirtualDevice::frames() const { return state_->frames; }

const std::vector<std::int64_t>& VirtualDevice::wake_ups_us() const { return state_->wake_ups_us; }

int VirtualDevice::wake_ups_between(double from, double to) const {
  int count = 0;
  // Both bounds are exclusive: a wake-up at exactly 1 s is not counted between 1 and 2.
  for (std::int64_t at : state_->wake_ups_us) count += at > to_us(from) && at < to_us(to) ? 1 : 0;
  return count;
}

const std::vector<std::int64_t>& VirtualDevice::updates_us() const { return state_->updates_us; }

const Screen& VirtualDevice::last_screen() const { return state_->last_screen; }

const KeyQueue& VirtualDevice::keys_left() const { return state_->keys_left; }

std::int64_t VirtualDevice::now_us() { return state_->now_us; }

WallTime VirtualDevice::wall_time() {
  const std::int64_t total = state_->wall_us_at_zero + state_->now_us;
  WallTime wall;
  // Whole days carry into the date. Two seconds after 23:59:59 the total is 86,401,000,000, which
  // gives the next day and 1,000,000 microseconds since midnight.
  civil_from_days(days_from_civil(state_->year, state_->month, state_->day) + total / kUsPerDay,
                  wall.year, wall.month, wall.day);
  wall.us_since_midnight = total % kUsPerDay;
  return wall;
}

void VirtualDevice::collect_keys(KeyQueue& keys) {
  auto& script = state_->scripted_keys;
  while (!script.empty() && script.begin()->first <= state_->now_us) {
    keys.insert(keys.end(), script.begin()->second.begin(), script.begin()->second.end());
    script.erase(script.begin());
  }
}

// Counts the call but keeps no picture; last_screen is set only when a program starts another or
// ends.
void VirtualDevice::present(const Screen&) { ++state_->frames; }

void VirtualDevice::idle_until(std::int64_t deadline_us, bool wake_on_key, const Screen& screen) {
  if (state_->pacer) {
    PacedWait face(*this);
    state_->pacer->idle_until(face, deadline_us, wake_on_key, screen);
    return;
  }
  present(screen);
  State& s = *state_;
  std::int64_t target = deadline_us;
  if (wake_on_key && !s.scripted_keys.empty()) {
    const std::int64_t next_key = s.scripted_keys.begin()->first;
    // A key already due ends the wait at once, without a wake-up; it stays in the script until
    // collect_keys takes it.
    if (next_key <= s.now_us) return;
    target = std::min(target, next_key);
  }
  // Must run before the lateness is added, because kForever is recognised by its exact value. The
  // time limit is likewise tested against the planned time, so a late wake-up may pass it.
  check_wait(target);
  // A wait that ends by time ends late on a slow machine; a key still wakes
  // it when the key arrives.
  if (target == deadline_us) target += s.wake_lateness_us;
  sleep_until(target);
}

void VirtualDevice::check_wait(std::int64_t target_us) {
  State& s = *state_;
  // No deadline and no key that could end the wait: the program would hang, so the run ends here.
  if (target_us == kForever) throw VirtualExit{VirtualExit::Kind::keys_exhausted, {}};
  if (target_us > s.time_limit_us) {
    // A late wake-up may already have put the clock past the limit; the maximum keeps it from
    // going back.
    s.now_us = std::max(s.now_us, s.time_limit_us);
    throw VirtualExit{VirtualExit::Kind::time_limit, {}};
  }
}

// Waits by time alone: scripted keys neither shorten it nor get collected, and no frame is
// presented.
void VirtualDevice::pace_until(std::int64_t deadline_us) {
  State& s = *state_;
  if (deadline_us > s.time_limit_us) {
    s.now_us = std::max(s.now_us, s.time_limit_us);
    throw VirtualExit{VirtualExit::Kind::time_limit, {}};
  }
  sleep_until(deadline_us + s.wake_lateness_us);
}

void VirtualDevice::sleep_until(std::int64_t target_us) {
  State& s = *state_;
  if (target_us <= s.now_us) return;  // nothing to sleep: no wake-up either
  s.now_us = target_us;
  s.wake_ups_us.push_back(target_us);
}

std::optional<double> VirtualDevice::scripted_random() {
  if (state_->random_draws.empty()) return std::nullopt;
  const double draw = state_->random_draws.front();
  state_->random_draws.pop_front();
  return draw;
}

ToneSink& VirtualDevice::sound() { return state_->sink; }

bool VirtualDevice::inherited(Screen& screen, KeyQueue& keys) {
  // Worked out before type_ahead is emptied below; otherwise keys without a screen would be
  // reported as nothing inherited.
  const bool any = state_->inherited_screen || !state_->type_ahead.empty();
  if (state_->inherited_screen) screen = *state_->inherited_screen;
  keys.insert(keys.end(), state_->type_ahead.begin(), state_->type_ahead.end());
  state_->type_ahead.clear();
  return any;
}

// No next program runs here. The screen and the unread keys are kept for inspection, and the
// exception unwinds the program with the requested name.
void VirtualDevice::start_program(std::string_view name, const Screen& screen,
                                  const KeyQueue& keys) {
  state_->last_screen = screen;
  state_->keys_left = keys;
  throw VirtualExit{VirtualExit::Kind::started, std::string(name)};
}

void VirtualDevice::end_program(const Screen& screen, const KeyQueue& keys) {
  state_->last_screen = screen;
  state_->keys_left = keys;
  throw VirtualExit{VirtualExit::Kind::ended, {}};
}

// A program that returns normally counts as ended too, though last_screen and keys_left are then
// not updated. Exceptions of other types pass through to the caller.
VirtualExit run_virtual(const std::function<void()>& program) {
  try {
    program();
  } catch (const VirtualExit& exit) {
    return exit;
  }
  return VirtualExit{VirtualExit::Kind::ended, {}};
}

// Columns count from 1. The loop stops at the last column, so the text may hold fewer than `count`
// characters; a cell with code 0 reads as a space.
std::string cells_text(const Console& console, int row, int column, int count) {
  std::string out;
  for (int c = column; c < column + count && c <= kColumns; ++c) {
    const auto code = static_cast<std::uint8_t>(console.char_at(row, c));
    out += code == 0 ? std::string(" ") : cp437_to_utf8(code);
  }
  return out;
}

std::string row_text(const Console& console, int row) {
  return cells_text(console, row, 1, kColumns);
}

}  // namespace platform
