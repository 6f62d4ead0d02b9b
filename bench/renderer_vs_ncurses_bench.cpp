// The project's renderer side by side with ncurses and with the ideal
// encoder (ideal_encoder.h): the same frame sequences rendered by each, ours
// and ncurses into a pseudo-terminal of the same terminal type
// (xterm-256color in 256 colours, xterm-16color in 16), per synthetic
// scenario and per stage of the road as the real programs draw it
// (recorded_stages.h). ncurses draws with its own optimisations as a program
// leaves them (insert and delete of characters on, the cursor hidden and
// left where it stands). A terminal emulator (libvterm) reads each back, and
// after every frame it must show the frame, for ours and for ncurses alike.
//
// Per colour depth (_256, _16):
//   ours_B, ideal_B, ncurses_B   bytes per frame after the first
//   ours/ncurses, ours/ideal     ours (with shifts, without REP)
//   unshifted/ncurses            ours without shifts (as before them)
//   rep/ncurses, rep/ideal_rep   ours with REP against ncurses and the ideal with REP
//   cpu_ratio                    ours' CPU per frame / ncurses'
//   wrong_frames                 frames that did not show right, of all three
// After the runs a table of the stages and the aims: whether each holds.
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
#include <condition_variable>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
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

using platform::ColourMode;

// A cell as a terminal shows it: glyph and palette indices of the colours
// (the foreground of a blank is not shown: -1).
struct Shown {
  char32_t ch;
  int fg, bg;
  friend bool operator==(const Shown&, const Shown&) = default;
};
using Picture = std::vector<Shown>;

int palette_index(ColourMode mode, std::uint32_t rgb) {
  return mode == ColourMode::palette_16 ? platform::nearest_16(rgb) : platform::nearest_256(rgb);
}

Shown shown(const Frame& frame, int row, int column, ColourMode mode) {
  const Cell& cell = frame.screen.at(row, column);
  const bool hidden = cell.ch == 0 || ((cell.attr & 0x80) && !frame.blink_shown);
  const auto rgb = [&](int colour) {
    return platform::display_rgb(frame.screen.palette[static_cast<std::size_t>(colour)]);
  };
  return {hidden ? U' ' : platform::cp437_to_unicode(cell.ch),
          palette_index(mode, rgb(cell.attr & 0x0F)),
          palette_index(mode, rgb((cell.attr >> 4) & 0x07))};
}

Picture picture_of(const Frame& frame, ColourMode mode) {
  Picture picture;
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      Shown cell = shown(frame, row, column, mode);
      if (cell.ch == U' ') cell.fg = -1;
      picture.push_back(cell);
    }
  return picture;
}

// --- The pseudo-terminal and its emulator -------------------------------------

// A pseudo-terminal whose output a thread reads into a terminal emulator,
// counting the bytes. After each frame a status request (CSI 5 n) follows
// the frame's bytes: the emulator's answer says that it has taken in the
// whole frame.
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
    vterm_output_set_callback(vterm_, &PtyScreen::answered, this);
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

  // Waits until the emulator has taken in everything written so far.
  void settle() {
    static constexpr char kStatusRequest[] = "\x1b[5n";
    if (::write(slave_, kStatusRequest, 4) != 4) {
      std::fprintf(stderr, "the status request was not written\n");
      std::abort();
    }
    ++requests_;
    std::unique_lock lock(mutex_);
    if (!answered_.wait_for(lock, std::chrono::seconds(20), [this] { return answers_ >= requests_; })) {
      std::fprintf(stderr, "the terminal emulator did not answer\n");
      std::abort();
    }
  }
  // Bytes of the frames since the count was reset.
  std::size_t bytes() {
    std::lock_guard lock(mutex_);
    return bytes_ - 4 * (requests_ - requests_at_reset_);
  }
  void reset_count() {
    std::lock_guard lock(mutex_);
    bytes_ = 0;
    requests_at_reset_ = requests_;
  }

  Picture picture() {
    std::lock_guard lock(mutex_);
    Picture cells;
    for (int row = 0; row < kRows; ++row) {
      for (int column = 0; column < kColumns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        const char32_t ch = cell.chars[0] == 0 ? U' ' : cell.chars[0];
        cells.push_back({ch, ch == U' ' ? -1 : index_of(cell.fg), index_of(cell.bg)});
      }
    }
    return cells;
  }

 private:
  static int index_of(const VTermColor& colour) {
    return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -2;
  }
  static void answered(const char* bytes, std::size_t length, void* self) {
    // Called with the mutex held, by the reader.
    if (length > 0 && bytes[length - 1] == 'n') ++static_cast<PtyScreen*>(self)->answers_;
    static_cast<PtyScreen*>(self)->answered_.notify_all();
  }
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
  std::condition_variable answered_;
  std::size_t bytes_ = 0, answers_ = 0, requests_ = 0, requests_at_reset_ = 0;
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
  int wrong_frames = 0;   // frames the emulator did not show right
};

// Plays frames into the pseudo-terminal through `draw` (which returns when
// the frame is written), checking each.
template <class Draw>
Result play(PtyScreen& pty, const std::vector<Frame>& frames, ColourMode mode, Draw draw) {
  Result result;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const std::int64_t start = thread_cpu_ns();
    draw(frames[i]);
    if (i > 0) result.cpu_ns += thread_cpu_ns() - start;
    pty.settle();
    if (i == 0) pty.reset_count();
    if (pty.picture() != picture_of(frames[i], mode)) ++result.wrong_frames;
  }
  result.bytes = pty.bytes();
  return result;
}

Result run_project(const std::vector<Frame>& frames, ColourMode mode,
                   platform::TerminalFeatures features) {
  PtyScreen pty;
  platform::TerminalRenderer renderer(mode, features);
  renderer.set_terminal_size(kRows, kColumns);
  write_all(pty.slave(), "\x1b[?25l\x1b[?7l");
  return play(pty, frames, mode, [&](const Frame& frame) {
    write_all(pty.slave(), renderer.frame(frame.screen, frame.blink_shown));
  });
}

// The foreground a blank is given for ncurses: a blank's foreground does not
// show, but ncurses sends it, so the replay tries a few and keeps ncurses'
// best: the cell's own as recorded, the glyph's before it in the row, or one
// colour for all blanks (the commonest colour of the glyphs).
enum class BlankColour { recorded, glyph_before, commonest };

int commonest_glyph_colour(const std::vector<Frame>& frames, ColourMode mode) {
  std::map<int, long> counts;
  for (const Frame& frame : frames)
    for (int row = 1; row <= kRows; ++row)
      for (int column = 1; column <= kColumns; ++column) {
        const Shown cell = shown(frame, row, column, mode);
        if (cell.ch != U' ') ++counts[cell.fg];
      }
  int best = 0;
  long most = -1;
  for (const auto& [colour, count] : counts)
    if (count > most) {
      best = colour;
      most = count;
    }
  return best;
}

Result run_ncurses(const std::vector<Frame>& frames, ColourMode mode, BlankColour blanks) {
  const int commonest = commonest_glyph_colour(frames, mode);
  PtyScreen pty;
  FILE* out = ::fdopen(::dup(pty.slave()), "w");
  FILE* in = ::fdopen(::dup(pty.slave()), "r");
  SCREEN* curses = newterm(mode == ColourMode::palette_16 ? "xterm-16color" : "xterm-256color",
                           out, in);
  if (curses == nullptr) {
    std::fprintf(stderr, "ncurses does not know the terminal type\n");
    std::abort();
  }
  set_term(curses);
  start_color();
  curs_set(0);
  leaveok(stdscr, TRUE);  // the cursor is hidden: it may stay where it is
  noecho();
  cbreak();
  nonl();
  const Result result = play(pty, frames, mode, [&](const Frame& frame) {
    for (int row = 1; row <= kRows; ++row) {
      int fg_before = -1;
      for (int column = 1; column <= kColumns; ++column) {
        Shown cell = shown(frame, row, column, mode);
        if (cell.ch == U' ' && blanks == BlankColour::glyph_before && fg_before >= 0) cell.fg = fg_before;
        if (cell.ch == U' ' && blanks == BlankColour::commonest) cell.fg = commonest;
        fg_before = cell.fg;
        const int pair = alloc_pair(cell.fg, cell.bg);
        wchar_t text[2] = {static_cast<wchar_t>(cell.ch), 0};
        cchar_t glyph;
        setcchar(&glyph, text, A_NORMAL, static_cast<short>(pair), nullptr);
        // The bottom-right cell: ncurses writes it without scrolling.
        mvadd_wch(row - 1, column - 1, &glyph);
      }
    }
    refresh();
  });
  endwin();
  delscreen(curses);
  std::fclose(out);
  std::fclose(in);
  return result;
}

std::size_t ideal_bytes(const std::vector<Frame>& frames, ColourMode mode, bool repeat) {
  bench::IdealEncoder ideal(mode, repeat);
  std::size_t bytes = 0;
  for (const Frame& frame : frames) bytes += ideal.frame(frame.screen, frame.blink_shown);
  return bytes;
}

double ratio(double a, double b) { return a / std::max(b, 1.0); }

// The figures of one sequence at one colour depth.
struct Figures {
  double ours, unshifted, rep, ncurses, ideal, ideal_rep;  // bytes per frame
  double ours_us, ncurses_us;                              // CPU per frame
  int wrong_frames;
};

Figures measure(const std::vector<Frame>& frames, ColourMode mode) {
  platform::TerminalFeatures features;  // as an xterm's
  features.background_colour_erase = true;
  features.shift_cells = true;
  platform::TerminalFeatures unshifted = features;
  unshifted.shift_cells = false;
  platform::TerminalFeatures repeats = features;
  repeats.repeat = platform::Repeats::any;
  const Result ours = run_project(frames, mode, features);
  const Result before = run_project(frames, mode, unshifted);
  const Result with_rep = run_project(frames, mode, repeats);
  Result curses = run_ncurses(frames, mode, BlankColour::recorded);
  for (BlankColour blanks : {BlankColour::glyph_before, BlankColour::commonest}) {
    const Result other = run_ncurses(frames, mode, blanks);
    if (other.bytes < curses.bytes || (other.bytes == curses.bytes && other.cpu_ns < curses.cpu_ns)) {
      curses = other;
    }
  }
  const double n = static_cast<double>(std::max<std::size_t>(frames.size(), 2) - 1);
  const auto per_frame = [n](double value) { return value / n; };
  return {per_frame(static_cast<double>(ours.bytes)),
          per_frame(static_cast<double>(before.bytes)),
          per_frame(static_cast<double>(with_rep.bytes)),
          per_frame(static_cast<double>(curses.bytes)),
          per_frame(static_cast<double>(ideal_bytes(frames, mode, false))),
          per_frame(static_cast<double>(ideal_bytes(frames, mode, true))),
          per_frame(static_cast<double>(ours.cpu_ns) / 1000.0),
          per_frame(static_cast<double>(curses.cpu_ns) / 1000.0),
          ours.wrong_frames + before.wrong_frames + with_rep.wrong_frames + curses.wrong_frames};
}

// The stages' figures, for the table after the runs.
std::vector<std::pair<std::string, std::pair<Figures, Figures>>>& stage_figures() {
  static std::vector<std::pair<std::string, std::pair<Figures, Figures>>> figures;
  return figures;
}

void compare(benchmark::State& state, const std::vector<Frame>& frames,
             const std::string& stage = {}) {
  Figures in_256{}, in_16{};
  for (auto _ : state) {
    in_256 = measure(frames, ColourMode::palette_256);
    in_16 = measure(frames, ColourMode::palette_16);
  }
  state.counters["frames"] = static_cast<double>(std::max<std::size_t>(frames.size(), 2) - 1);
  for (const auto& [suffix, f] : {std::pair{"_256", in_256}, std::pair{"_16", in_16}}) {
    const std::string s = suffix;
    state.counters["ours_B" + s] = f.ours;
    state.counters["ideal_B" + s] = f.ideal;
    state.counters["ncurses_B" + s] = f.ncurses;
    state.counters["ours/ncurses" + s] = ratio(f.ours, f.ncurses);
    state.counters["ours/ideal" + s] = ratio(f.ours, f.ideal);
    state.counters["unshifted/ncurses" + s] = ratio(f.unshifted, f.ncurses);
    state.counters["rep/ncurses" + s] = ratio(f.rep, f.ncurses);
    state.counters["rep/ideal_rep" + s] = ratio(f.rep, f.ideal_rep);
    state.counters["ours_us" + s] = f.ours_us;
    state.counters["ncurses_us" + s] = f.ncurses_us;
    state.counters["cpu_ratio" + s] = ratio(f.ours_us, f.ncurses_us);
    state.counters["wrong_frames" + s] = f.wrong_frames;
  }
  if (!stage.empty()) stage_figures().push_back({stage, {in_256, in_16}});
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
                                     if (stage.name == stage_name)
                                       compare(state, stage.frames, stage_name);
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

namespace {

// The aims for the stages of the road: at most this share of the bytes
// ncurses sends for the same screens, in 256 and in 16 colours.
double aim_against_ncurses(const std::string& stage) {
  if (stage == "closing screen") return 0.80;
  if (stage == "ad break") return 0.70;
  return 0.90;
}
constexpr double kAimAgainstIdeal = 1.02;

// The figures of the stages and whether each aim holds.
void print_aims() {
  if (stage_figures().empty()) return;
  std::printf("\nStages of the road: ours against ncurses (%s) and the ideal encoder (with "
              "shifts), bytes per frame; in brackets without shifts\n\n",
              NCURSES_VERSION);
  std::printf("%-22s %-16s %-16s %-7s %-7s %-6s %-9s %-5s %s\n", "stage", "ours/ncurses 256",
              "ours/ncurses 16", "ideal256", "ideal16", "rep256", "cpu ratio", "aim", "holds");
  bool all = true;
  for (const auto& [stage, figures] : stage_figures()) {
    const Figures& a = figures.first;
    const Figures& b = figures.second;
    const double aim = aim_against_ncurses(stage);
    const double r256 = ratio(a.ours, a.ncurses), r16 = ratio(b.ours, b.ncurses);
    const double i256 = ratio(a.ours, a.ideal), i16 = ratio(b.ours, b.ideal);
    const double cpu = ratio(a.ours_us + b.ours_us, a.ncurses_us + b.ncurses_us);
    std::string misses;
    if (r256 > aim) misses += " 256-colour bytes";
    if (r16 > aim) misses += " 16-colour bytes";
    if (i256 > kAimAgainstIdeal || i16 > kAimAgainstIdeal) misses += " ideal";
    if (cpu > 1.0) misses += " cpu";
    if (a.wrong_frames + b.wrong_frames > 0) misses += " wrong frames";
    all = all && misses.empty();
    char r256_text[32], r16_text[32];
    std::snprintf(r256_text, sizeof r256_text, "%.2f (%.2f)", r256, ratio(a.unshifted, a.ncurses));
    std::snprintf(r16_text, sizeof r16_text, "%.2f (%.2f)", r16, ratio(b.unshifted, b.ncurses));
    std::printf("%-22s %-16s %-16s %-7.2f %-7.2f %-6.2f %-9.2f %-5.2f %s\n", stage.c_str(),
                r256_text, r16_text, i256, i16, ratio(a.rep, a.ncurses), cpu, aim,
                misses.empty() ? "yes" : ("no:" + misses).c_str());
  }
  std::printf("\nEvery aim holds: %s (ideal at most %.2f, renderer CPU per frame at most "
              "ncurses')\n",
              all ? "yes" : "no", kAimAgainstIdeal);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_aims();
  return 0;
}
