// The project's renderer side by side with ncurses and with the ideal
// encoder (ideal_encoder.h): the same frame sequences rendered by each, ours
// and ncurses into a pseudo-terminal (256 colours, as ncurses draws them from
// terminfo), per synthetic scenario and per stage of the road as the real
// programs draw it (recorded_stages.h). A terminal emulator (libvterm) reads
// ours and ncurses back, and the last frame must show the same on both.
//
//   ours_B/frame, ideal_B/frame, ncurses_B/frame  bytes per frame after the first
//   ours/ideal, ours/ncurses        without REP (at most 1.02 and 0.70 are the aims)
//   rep_B/frame, rep/ideal_rep      ours with REP, against the ideal with REP
//   rep/ncurses                     ours with REP against ncurses
//   ours_us/frame, ncurses_us/frame CPU of the rendering thread per frame
//   cpu_ratio                       ours / ncurses
//   same_picture                    1 when ours (with and without REP) and ncurses
//                                   show the last frame alike
#include <benchmark/benchmark.h>
#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ideal_encoder.h"
#include "recorded_stages.h"
#include "terminal_renderer.h"
#include "text.h"

namespace {

using platform::Cell;
using platform::kColumns;
using platform::kRows;
using platform::Screen;

using bench::Frame;

// --- The scenarios ---------------------------------------------------------

void fill(Screen& screen, Cell cell) {
  for (Cell& c : screen.cells) c = cell;
}

void put_text(Screen& screen, int row, int column, const std::string& text, std::uint8_t attr) {
  for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) <= kColumns; ++i)
    screen.at(row, column + static_cast<int>(i)) = {static_cast<std::uint8_t>(text[i]), attr};
}

// 100 stars drift left over a blue sky with a dialog box in the middle.
std::vector<Frame> star_field_with_box(int count) {
  std::mt19937 rng(3);
  std::vector<std::pair<int, int>> stars;
  for (int i = 0; i < 100; ++i)
    stars.emplace_back(1 + static_cast<int>(rng() % 25), 1 + static_cast<int>(rng() % 80));
  std::vector<Frame> frames;
  for (int f = 0; f < count; ++f) {
    Frame frame;
    fill(frame.screen, {' ', 0x10});
    for (auto& [row, column] : stars) {
      column = column == 1 ? 80 : column - 1;
      frame.screen.at(row, column) = {static_cast<std::uint8_t>(f % 2 ? 250 : '*'), 0x1F};
    }
    for (int row = 8; row <= 16; ++row)
      for (int column = 20; column <= 60; ++column) frame.screen.at(row, column) = {' ', 0x70};
    put_text(frame.screen, 12, 26, "Ein Fehler ist aufgetreten!", 0x74);
    frames.push_back(frame);
  }
  return frames;
}

Screen text_screen(int seed) {
  Screen screen;
  for (int row = 1; row <= kRows; ++row) {
    std::string line = "Zeile " + std::to_string(row + seed) + ": ";
    while (line.size() < 78) line += static_cast<char>('a' + (row * 7 + line.size() + seed) % 26);
    put_text(screen, row, 2, line, static_cast<std::uint8_t>(0x07 + (row % 3) * 0x10));
  }
  return screen;
}

// Full text screens wiped to blanks in one frame, again and again.
std::vector<Frame> wipe(int count) {
  std::vector<Frame> frames;
  for (int f = 0; f < count; ++f) {
    Frame frame;
    if (f % 2 == 0) {
      frame.screen = text_screen(f);
    } else {
      fill(frame.screen, {' ', 0x40});
    }
    frames.push_back(frame);
  }
  return frames;
}

// A line typed one character a frame, with a block cursor behind it.
std::vector<Frame> typing(int count) {
  Screen base = text_screen(0);
  for (int column = 1; column <= kColumns; ++column) base.at(21, column) = {' ', 0x09};
  const std::string line = "Hallo Mister Quobble, wie geht es dir heute? Ich habe eine Frage...";
  std::vector<Frame> frames;
  for (int f = 0; f < count; ++f) {
    Frame frame{base};
    const std::size_t typed = static_cast<std::size_t>(f) % line.size();
    put_text(frame.screen, 21, 1, "> " + line.substr(0, typed), 0x09);
    frame.screen.at(21, 3 + static_cast<int>(typed)) = {219, 0x09};
    frames.push_back(frame);
  }
  return frames;
}

// A third of the screen in colour 4, whose palette entry changes each frame.
std::vector<Frame> palette_change(int count) {
  Screen base = text_screen(0);
  for (int row = 1; row <= 8; ++row)
    for (int column = 1; column <= kColumns; ++column) base.at(row, column) = {219, 0x04};
  std::vector<Frame> frames;
  for (int f = 0; f < count; ++f) {
    Frame frame{base};
    frame.screen.palette[4] = static_cast<std::uint8_t>((f * 5) % 64);
    frames.push_back(frame);
  }
  return frames;
}

// Blinking text on an otherwise still screen: only the phase changes.
std::vector<Frame> blinking_only(int count) {
  Screen base = text_screen(0);
  for (int row = 10; row <= 14; ++row) put_text(base, row, 10, std::string(60, '#'), 0x80 | 0x1E);
  std::vector<Frame> frames;
  for (int f = 0; f < count; ++f) frames.push_back({base, f % 2 == 0});
  return frames;
}

// A text window of rows 2-21 scrolls up one row a frame; a new line comes in.
std::vector<Frame> window_scroll(int count) {
  Screen screen = text_screen(0);
  std::vector<Frame> frames;
  for (int f = 0; f < count; ++f) {
    for (int row = 2; row < 21; ++row)
      for (int column = 1; column <= kColumns; ++column)
        screen.at(row, column) = screen.at(row + 1, column);
    for (int column = 1; column <= kColumns; ++column) screen.at(21, column) = {' ', 0x0B};
    put_text(screen, 21, 1, "Antwort " + std::to_string(f) + ": Das weiss ich natuerlich.", 0x0B);
    frames.push_back({screen, true});
  }
  return frames;
}

// --- What a frame shows ------------------------------------------------------

struct Shown {
  char32_t ch;
  int fg, bg;  // xterm 256-colour indices
};

Shown shown(const Frame& frame, int row, int column) {
  const Cell& cell = frame.screen.at(row, column);
  const bool hidden = cell.ch == 0 || ((cell.attr & 0x80) && !frame.blink_shown);
  const auto rgb = [&](int colour) {
    return platform::display_rgb(frame.screen.palette[static_cast<std::size_t>(colour)]);
  };
  return {hidden ? U' ' : platform::cp437_to_unicode(cell.ch),
          platform::nearest_256(rgb(cell.attr & 0x0F)),
          platform::nearest_256(rgb((cell.attr >> 4) & 0x07))};
}

// --- The pseudo-terminal and its emulator -------------------------------------

// A pseudo-terminal whose output a thread reads into a terminal emulator,
// counting the bytes.
class PtyScreen {
 public:
  PtyScreen() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::grantpt(master_);
    ::unlockpt(master_);
    winsize size{};
    size.ws_row = kRows;
    size.ws_col = kColumns;
    ::ioctl(master_, TIOCSWINSZ, &size);
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    vterm_ = vterm_new(kRows, kColumns);
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    vterm_screen_reset(screen_, 1);
    reader_ = std::thread([this] { read_all(); });
  }
  ~PtyScreen() {
    stopping_ = true;
    reader_.join();
    ::close(slave_);
    ::close(master_);
    vterm_free(vterm_);
  }
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  int slave() const { return slave_; }

  // Waits until everything written has been read.
  void settle() {
    for (;;) {
      int queued = 0;
      ::ioctl(slave_, TIOCOUTQ, &queued);
      if (queued == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::size_t bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }
  void reset_count() {
    std::lock_guard lock(mutex_);
    bytes_ = 0;
  }

  // Character and background as shown, for comparing two emulators.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> picture() {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cells;
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        VTermColor bg = cell.bg;
        vterm_screen_convert_color_to_rgb(screen_, &bg);
        const std::uint32_t ch = cell.chars[0] == 0 ? U' ' : cell.chars[0];
        cells.emplace_back(ch, (std::uint32_t{bg.rgb.red} << 16) | (bg.rgb.green << 8) | bg.rgb.blue);
      }
    }
    return cells;
  }

 private:
  void read_all() {
    char buffer[65536];
    while (!stopping_) {
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 10) <= 0) continue;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      std::lock_guard lock(mutex_);
      bytes_ += static_cast<std::size_t>(n);
      vterm_input_write(vterm_, buffer, static_cast<std::size_t>(n));
    }
  }

  int master_ = -1, slave_ = -1;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  std::mutex mutex_;
  std::size_t bytes_ = 0;
  std::atomic<bool> stopping_ = false;
  std::thread reader_;
};

std::int64_t thread_cpu_ns() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

struct Result {
  std::size_t bytes = 0;  // after the first frame
  std::int64_t cpu_ns = 0;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> picture;
};

Result run_project(const std::vector<Frame>& frames, bool repeat) {
  PtyScreen pty;
  platform::TerminalFeatures features;
  features.background_colour_erase = true;
  features.repeat = repeat ? platform::Repeats::any : platform::Repeats::none;
  platform::TerminalRenderer renderer(platform::ColourMode::palette_256, features);
  renderer.set_terminal_size(kRows, kColumns);
  write_all(pty.slave(), "\x1b[?25l\x1b[?7l");
  Result result;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (i == 1) {
      pty.settle();
      pty.reset_count();
    }
    const std::int64_t start = thread_cpu_ns();
    write_all(pty.slave(), renderer.frame(frames[i].screen, frames[i].blink_shown));
    if (i > 0) result.cpu_ns += thread_cpu_ns() - start;
  }
  pty.settle();
  result.bytes = pty.bytes();
  result.picture = pty.picture();
  return result;
}

Result run_ncurses(const std::vector<Frame>& frames) {
  PtyScreen pty;
  FILE* out = ::fdopen(::dup(pty.slave()), "w");
  FILE* in = ::fdopen(::dup(pty.slave()), "r");
  SCREEN* curses = newterm("xterm-256color", out, in);
  set_term(curses);
  start_color();
  curs_set(0);
  leaveok(stdscr, TRUE);
  idlok(stdscr, TRUE);  // ncurses may scroll and insert or delete lines
  noecho();
  cbreak();
  nonl();
  Result result;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (i == 1) {
      pty.settle();
      pty.reset_count();
    }
    const std::int64_t start = thread_cpu_ns();
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const Shown cell = shown(frames[i], row, column);
        const int pair = alloc_pair(cell.fg, cell.bg);
        wchar_t text[2] = {static_cast<wchar_t>(cell.ch), 0};
        cchar_t glyph;
        setcchar(&glyph, text, A_NORMAL, static_cast<short>(pair), nullptr);
        // The bottom-right cell: ncurses writes it without scrolling.
        mvadd_wch(row - 1, column - 1, &glyph);
      }
    }
    refresh();
    if (i > 0) result.cpu_ns += thread_cpu_ns() - start;
  }
  pty.settle();
  result.bytes = pty.bytes();
  result.picture = pty.picture();
  endwin();
  delscreen(curses);
  std::fclose(out);
  std::fclose(in);
  return result;
}

std::size_t ideal_bytes(const std::vector<Frame>& frames, bool repeat) {
  bench::IdealEncoder ideal(platform::ColourMode::palette_256, repeat);
  std::size_t bytes = 0;
  for (const Frame& frame : frames) bytes += ideal.frame(frame.screen, frame.blink_shown);
  return bytes;
}

double ratio(std::size_t a, std::size_t b) {
  return static_cast<double>(a) / static_cast<double>(std::max<std::size_t>(b, 1));
}

void compare(benchmark::State& state, const std::vector<Frame>& frames) {
  Result ours, with_rep, curses;
  for (auto _ : state) {
    ours = run_project(frames, false);
    with_rep = run_project(frames, true);
    curses = run_ncurses(frames);
  }
  const std::size_t ideal = ideal_bytes(frames, false);
  const std::size_t ideal_rep = ideal_bytes(frames, true);
  const double n = static_cast<double>(std::max<std::size_t>(frames.size(), 2) - 1);
  state.counters["frames"] = n;
  state.counters["ours_B/frame"] = static_cast<double>(ours.bytes) / n;
  state.counters["ideal_B/frame"] = static_cast<double>(ideal) / n;
  state.counters["ncurses_B/frame"] = static_cast<double>(curses.bytes) / n;
  state.counters["ours/ideal"] = ratio(ours.bytes, ideal);
  state.counters["ours/ncurses"] = ratio(ours.bytes, curses.bytes);
  state.counters["rep_B/frame"] = static_cast<double>(with_rep.bytes) / n;
  state.counters["rep/ideal_rep"] = ratio(with_rep.bytes, ideal_rep);
  state.counters["rep/ncurses"] = ratio(with_rep.bytes, curses.bytes);
  state.counters["ours_us/frame"] = static_cast<double>(ours.cpu_ns) / 1000.0 / n;
  state.counters["ncurses_us/frame"] = static_cast<double>(curses.cpu_ns) / 1000.0 / n;
  state.counters["cpu_ratio"] =
      static_cast<double>(ours.cpu_ns) / static_cast<double>(std::max<std::int64_t>(curses.cpu_ns, 1));
  state.counters["same_picture"] =
      ours.picture == curses.picture && with_rep.picture == curses.picture ? 1 : 0;
}

void scenario(benchmark::State& state, const std::function<std::vector<Frame>(int)>& make) {
  compare(state, make(200));
}

void BM_StarFieldWithBox(benchmark::State& state) { scenario(state, star_field_with_box); }
void BM_Wipe(benchmark::State& state) { scenario(state, wipe); }
void BM_Typing(benchmark::State& state) { scenario(state, typing); }
void BM_PaletteChangeOfAThird(benchmark::State& state) { scenario(state, palette_change); }
void BM_BlinkingOnly(benchmark::State& state) { scenario(state, blinking_only); }
void BM_WindowScroll(benchmark::State& state) { scenario(state, window_scroll); }

// Each run renders the frames through all three; one run is plenty.
BENCHMARK(BM_StarFieldWithBox)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Wipe)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Typing)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaletteChangeOfAThird)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlinkingOnly)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowScroll)->Iterations(1)->Unit(benchmark::kMillisecond);

// The stages of the road, recorded once; and the whole road as one sequence.
const std::vector<bench::Stage>& road() {
  static const std::vector<bench::Stage> stages = [] {
    std::vector<bench::Stage> recorded = bench::recorded_stages();
    bench::Stage whole{"whole road", {}};
    for (const bench::Stage& stage : recorded)
      whole.frames.insert(whole.frames.end(), stage.frames.begin(), stage.frames.end());
    recorded.push_back(whole);
    return recorded;
  }();
  return stages;
}

const bool kStagesRegistered = [] {
  for (const char* name : {"boot", "prompt", "star field with box", "star field, free sky",
                           "refusal", "title", "chat", "ad break", "closing screen",
                           "whole road"}) {
    const std::string stage_name = name;
    benchmark::RegisterBenchmark(("BM_Road/" + stage_name).c_str(),
                                 [stage_name](benchmark::State& state) {
                                   for (const bench::Stage& stage : road())
                                     if (stage.name == stage_name) compare(state, stage.frames);
                                 })
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return true;
}();

// ncurses draws wide characters only in a UTF-8 locale.
const bool kLocale = [] {
  if (!std::setlocale(LC_ALL, "C.UTF-8")) std::setlocale(LC_ALL, "");
  return true;
}();

}  // namespace
