// The programs as a user's terminal sees them, each beside its reference, in
// one run: time to the first picture, the hand-over and the peak memory of a
// minimal program on the console beside the same program through ncurses;
// wake-ups, CPU and screen updates at each idle state of the road; the CPU
// of a long paste during the memory count.
//
//   *_first_frame_ms   from the start of the process to the whole first picture
//   *_handover_ms      from the key that starts the next program to its picture
//   *_peak_kib         the process's peak resident memory (VmHWM) once it idles
//   *_silent_peak_kib  the same without the sound library (a silent run)
//   wakeups_per_s      sleeps the main thread woke from (voluntary switches)
//   updates_per_s      synchronized updates that reached the terminal
//   split_updates_per_s updates that followed the previous one within 8 ms
//   cpu_percent        CPU of the process, of one core
//
// With QUOBBLE_BENCH_BEFORE_DIR naming the bin folder of another build (an
// older commit, built with its minimal_console_program), every measurement
// of our programs is made with both builds, turn about, and the older one's
// counters start with "before_".
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "process_stats.h"

namespace {

using bench::cpu_seconds;
using bench::main_thread_wakeups;
using bench::peak_kib;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// One program in a pseudo-terminal of 80x25. It answers the cursor position
// questions a program asks at its start as a terminal that speaks UTF-8
// does, and notes when each synchronized update began.
class Pty {
 public:
  explicit Pty(const std::string& program,
               const std::vector<std::pair<std::string, std::string>>& env = {}) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::grantpt(master_);
    ::unlockpt(master_);
    winsize size{25, 80, 0, 0};
    ::ioctl(master_, TIOCSWINSZ, &size);
    const std::string slave_name = ::ptsname(master_);
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    started_ = Clock::now();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setsid();
      const int slave = ::open(slave_name.c_str(), O_RDWR);
      ::ioctl(slave, TIOCSCTTY, 0);
      ::dup2(slave, 0);
      ::dup2(slave, 1);
      ::dup2(slave, 2);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("COLORTERM", "truecolor", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
      ::execl(program.c_str(), program.c_str(), nullptr);
      ::_exit(127);
    }
  }
  ~Pty() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ::close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& output() const { return out_; }
  Clock::time_point started() const { return started_; }

  // Whether the program has gone (its terminal hung up).
  bool gone() const { return gone_; }

  // Reads what arrives within `timeout_ms`; false when nothing did.
  bool pump(int timeout_ms) {
    pollfd fd{master_, POLLIN, 0};
    if (gone_ || ::poll(&fd, 1, timeout_ms) <= 0) return false;
    if (!(fd.revents & POLLIN)) {
      gone_ = true;
      return false;
    }
    char buffer[65536];
    bool any = false;
    for (;;) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      any = true;
      const double at = seconds_since(started_);
      const std::size_t from = out_.size() > 8 ? out_.size() - 8 : 0;
      out_.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t i = out_.find("\x1b[?2026h", std::max(from, scanned_));
           i != std::string::npos; i = out_.find("\x1b[?2026h", i + 1)) {
        update_times_.push_back(at);
        scanned_ = i + 1;
      }
      for (std::size_t i = out_.find("\x1b[6n", std::max(from, asked_)); i != std::string::npos;
           i = out_.find("\x1b[6n", i + 1)) {
        // The probe character between two questions takes one column.
        const std::string answer = "\x1b[1;" + std::to_string(1 + answers_++) + "R";
        [[maybe_unused]] ssize_t w = ::write(master_, answer.data(), answer.size());
        asked_ = i + 1;
      }
    }
    return any;
  }

  // Seconds from the start until `text` arrived after output position
  // `from`; nothing on timeout.
  std::optional<double> wait_for(std::string_view text, std::chrono::milliseconds timeout,
                                 std::size_t from = 0) {
    const auto end = Clock::now() + timeout;
    for (;;) {
      if (out_.find(text, from) != std::string::npos) return seconds_since(started_);
      if (Clock::now() >= end || gone_) return std::nullopt;
      pump(1);
    }
  }
  // Reads until nothing came for `quiet`, at most `timeout` long.
  void wait_quiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    auto last = Clock::now();
    while (Clock::now() < end && Clock::now() - last < quiet) {
      if (pump(5)) last = Clock::now();
    }
  }
  void read_for(std::chrono::milliseconds span) {
    const auto end = Clock::now() + span;
    while (Clock::now() < end) {
      if (!pump(5) && gone_) std::this_thread::sleep_for(5ms);
    }
  }
  // Types `bytes`, reading the output meanwhile so neither side stalls.
  void send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      } else {
        pump(1);
      }
    }
  }
  // Update start times since `since` seconds after the start.
  std::vector<double> updates_since(double since) const {
    std::vector<double> times;
    for (double t : update_times_) {
      if (t >= since) times.push_back(t);
    }
    return times;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  Clock::time_point started_;
  std::string out_;
  std::vector<double> update_times_;
  std::size_t scanned_ = 0, asked_ = 0;
  int answers_ = 0;
  bool gone_ = false;
};

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The builds to measure: this one, and the older one if named.
struct Build {
  std::string prefix;  // of the counters
  std::string bin;
};
std::vector<Build> builds() {
  std::vector<Build> list{{"", QUOBBLE_BIN_DIR}};
  if (const char* before = std::getenv("QUOBBLE_BENCH_BEFORE_DIR"); before && *before)
    list.push_back({"before_", before});
  return list;
}

bool runnable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// A folder whose libSDL2-2.0.so.0 is no library: first in the search path,
// the sound library is missing for the program.
std::string no_sound_library_dir() {
  static const std::string dir = [] {
    const std::string path = std::filesystem::temp_directory_path() /
                             ("quobble_bench_no_sdl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    std::ofstream(path + "/libSDL2-2.0.so.0").flush();
    return path;
  }();
  return dir;
}

// --- Start-up ---------------------------------------------------------------

void BM_StartupBesideNcurses(benchmark::State& state) {
  const std::string ncurses = std::string(QUOBBLE_BIN_DIR) + "/minimal_ncurses_program";
  if (!runnable(ncurses)) {
    state.SkipWithError("minimal_ncurses_program is not built (no ncurses?)");
    return;
  }
  constexpr int kRounds = 9;
  std::vector<double> nc_frame, nc_peak;
  struct Ours {
    std::vector<double> frame, handover, peak, silent_peak, quobble_frame;
  };
  std::vector<Build> list = builds();
  std::vector<Ours> ours(list.size());
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      {
        Pty term(ncurses);
        if (auto at = term.wait_for("#FERTIG#", 10s)) nc_frame.push_back(*at * 1000);
        term.read_for(500ms);
        nc_peak.push_back(static_cast<double>(peak_kib(term.pid())));
      }
      for (std::size_t b = 0; b < list.size(); ++b) {
        const std::string minimal = list[b].bin + "/minimal_console_program";
        if (!runnable(minimal)) continue;
        {
          Pty term(minimal);
          const auto at = term.wait_for("#FERTIG#", 10s);
          if (!at) continue;
          ours[b].frame.push_back(*at * 1000);
          // Idle long enough for the sound device to have opened.
          term.read_for(500ms);
          ours[b].peak.push_back(static_cast<double>(peak_kib(term.pid())));
          const std::size_t mark = term.output().size();
          const double sent = seconds_since(term.started());
          term.send("x");
          // Only the cells that changed go out: the word between the marks.
          if (auto second = term.wait_for("ZWEITE", 10s, mark))
            ours[b].handover.push_back((*second - sent) * 1000);
        }
        {
          Pty term(minimal, {{"LD_LIBRARY_PATH", no_sound_library_dir()}});
          if (term.wait_for("#FERTIG#", 10s)) {
            term.read_for(500ms);
            ours[b].silent_peak.push_back(static_cast<double>(peak_kib(term.pid())));
          }
        }
        {
          Pty term(list[b].bin + "/quobble");
          if (auto at = term.wait_for("\x1b[?2026l", 10s)) ours[b].quobble_frame.push_back(*at * 1000);
        }
      }
    }
  }
  const double nc = median(nc_frame), nc_mem = median(nc_peak);
  state.counters["ncurses_first_frame_ms"] = nc;
  state.counters["ncurses_peak_kib"] = nc_mem;
  for (std::size_t b = 0; b < list.size(); ++b) {
    const std::string& p = list[b].prefix;
    const double frame = median(ours[b].frame), handover = median(ours[b].handover);
    state.counters[p + "first_frame_ms"] = frame;
    state.counters[p + "first_frame_ratio"] = frame / nc;
    state.counters[p + "handover_ms"] = handover;
    state.counters[p + "handover_ratio"] = handover / nc;
    state.counters[p + "peak_kib"] = median(ours[b].peak);
    state.counters[p + "silent_peak_kib"] = median(ours[b].silent_peak);
    state.counters[p + "silent_peak_ratio"] = median(ours[b].silent_peak) / nc_mem;
    state.counters[p + "quobble_first_frame_ms"] = median(ours[b].quobble_frame);
  }
}
BENCHMARK(BM_StartupBesideNcurses)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- Idle states --------------------------------------------------------------

struct Sample {
  double wakeups_per_s = 0, cpu_percent = 0, updates_per_s = 0, split_updates_per_s = 0;
};

// Watches a program for `span` where it stands.
Sample watch(Pty& term, std::chrono::milliseconds span) {
  term.pump(0);
  const long wakeups = main_thread_wakeups(term.pid());
  const double cpu = cpu_seconds(term.pid());
  const double from = seconds_since(term.started());
  term.read_for(span);
  const double seconds = seconds_since(term.started()) - from;
  Sample sample;
  sample.wakeups_per_s = static_cast<double>(main_thread_wakeups(term.pid()) - wakeups) / seconds;
  sample.cpu_percent = (cpu_seconds(term.pid()) - cpu) / seconds * 100;
  const std::vector<double> updates = term.updates_since(from);
  int split = 0;
  for (std::size_t i = 1; i < updates.size(); ++i) split += updates[i] - updates[i - 1] < 0.008;
  sample.updates_per_s = static_cast<double>(updates.size()) / seconds;
  sample.split_updates_per_s = split / seconds;
  return sample;
}

void report(benchmark::State& state, const std::string& name, const Sample& s) {
  state.counters[name + "_wakeups_per_s"] = s.wakeups_per_s;
  state.counters[name + "_cpu_percent"] = s.cpu_percent;
  state.counters[name + "_updates_per_s"] = s.updates_per_s;
  state.counters[name + "_split_updates_per_s"] = s.split_updates_per_s;
}

constexpr auto kWatch = 4000ms;

void BM_IdleStates(benchmark::State& state) {
  for (auto _ : state) {
    for (const Build& build : builds()) {
      const std::string& p = build.prefix;
      {
        // The prompt, after the boot (Esc cuts the memory count short).
        Pty term(build.bin + "/quobble");
        if (!term.wait_for("bypass", 60s)) {
          state.SkipWithError("quobble never reached its memory count");
          return;
        }
        term.send("\x1b");
        if (!term.wait_for("C:\\>", 60s, term.output().size())) {
          state.SkipWithError("quobble never reached its prompt");
          return;
        }
        term.wait_quiet(1000ms, 20s);
        report(state, p + "prompt", watch(term, kWatch));
      }
      {
        // The title animation, the name field and the chat prompt.
        Pty term(build.bin + "/plauder");
        term.read_for(3000ms);  // the logo is built in by then
        report(state, p + "title", watch(term, kWatch));
        term.send("k");
        if (!term.wait_for("Name", 30s, term.output().size())) {
          state.SkipWithError("plauder never asked for the name");
          return;
        }
        term.wait_quiet(1000ms, 20s);
        report(state, p + "name_field", watch(term, kWatch));
        term.send("Hans\r");
        term.wait_quiet(2000ms, 30s);
        report(state, p + "chat_prompt", watch(term, kWatch));
      }
      {
        // The star field behind the first gag's box.
        Pty term(build.bin + "/auftakt");
        term.read_for(500ms);
        report(state, p + "star_field", watch(term, 2000ms));
      }
    }
  }
}
BENCHMARK(BM_IdleStates)->Iterations(1)->Unit(benchmark::kSecond);

// --- A paste during the memory count ----------------------------------------------

void BM_PasteDuringMemoryCount(benchmark::State& state) {
  for (auto _ : state) {
    for (const Build& build : builds()) {
      Pty term(build.bin + "/quobble");
      if (!term.wait_for("bypass", 60s)) {
        state.SkipWithError("quobble never reached its memory count");
        return;
      }
      const double cpu = cpu_seconds(term.pid());
      const auto start = Clock::now();
      const std::size_t mark = term.output().size();
      term.send(std::string(40 * 1024, 'a'));
      // The paste waits unread until the prompt takes (and flushes) it.
      if (!term.wait_for("C:\\>", 120s, mark)) {
        state.SkipWithError("quobble never reached its prompt");
        return;
      }
      const double seconds = seconds_since(start);
      state.counters[build.prefix + "paste_cpu_percent"] =
          (cpu_seconds(term.pid()) - cpu) / seconds * 100;
      state.counters[build.prefix + "paste_seconds"] = seconds;
    }
  }
}
BENCHMARK(BM_PasteDuringMemoryCount)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
