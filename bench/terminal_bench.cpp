// The real terminal face: bytes and time per frame of the renderer, and the
// CPU share of a program waiting for a key in a pseudo-terminal.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "process_stats.h"
#include "terminal_renderer.h"

namespace {

using platform::Screen;
using platform::TerminalRenderer;

// A busy picture: random characters in random colours, some blinking.
Screen busy_screen() {
  Screen screen;
  // The fixed seed gives the same picture on every run, so byte counts can be compared between
  // runs.
  std::mt19937 rng(7);
  for (auto& cell : screen.cells) {
    // The remainder is 0 to 223, so characters run from 32 to 255 and no control code below the
    // space gets in.
    cell.ch = static_cast<std::uint8_t>(32 + rng() % 224);
    cell.attr = static_cast<std::uint8_t>(rng() % 128);
  }
  return screen;
}

// 100 stars drift one column left per frame over a blue background: the
// star field of the gag screens.
void BM_AnimationFrame100Cells(benchmark::State& state) {
  Screen screen;
  for (auto& cell : screen.cells) cell = {' ', 0x10};
  std::mt19937 rng(3);
  std::vector<std::pair<int, int>> stars;
  // Rows run from 1 to 25 and columns from 1 to 80, as `at` is called with them below; two stars
  // may start in the same cell.
  for (int i = 0; i < 100; ++i) {
    stars.emplace_back(1 + static_cast<int>(rng() % 25), 1 + static_cast<int>(rng() % 80));
  }
  TerminalRenderer renderer(platform::ColourMode::true_colour);
  // The first picture is sent before the timed loop, so its bytes and time do not count towards
  // the moving stars.
  renderer.frame(screen, true);
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Each star moves: its old cell becomes blank, its new cell a star.
    for (auto& [row, column] : stars) {
      screen.at(row, column) = {' ', 0x10};
      // A star at column 1 comes back in at column 80 of the same row; one at column 2 goes to 1.
      column = column == 1 ? 80 : column - 1;
      screen.at(row, column) = {'*', 0x1F};
    }
    std::string out = renderer.frame(screen, true);
    bytes += out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AnimationFrame100Cells);

void BM_FullRepaint(benchmark::State& state) {
  const auto mode = static_cast<platform::ColourMode>(state.range(0));
  Screen screen = busy_screen();
  TerminalRenderer renderer(mode);
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Without this, each pass after the first would draw an unchanged screen, which is what
    // BM_UnchangedFrame measures.
    renderer.invalidate();
    std::string out = renderer.frame(screen, true);
    bytes += out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FullRepaint)->Arg(0)->Arg(1)->Arg(2)->ArgName("mode");

void BM_UnchangedFrame(benchmark::State& state) {
  Screen screen = busy_screen();
  TerminalRenderer renderer(platform::ColourMode::true_colour);
  // Sends the picture once, so that the loop times only frames in which no cell differs.
  renderer.frame(screen, true);
  for (auto _ : state) benchmark::DoNotOptimize(renderer.frame(screen, true));
}
BENCHMARK(BM_UnchangedFrame);

// A probe program waits in wait_key, showing a blinking cell, for 5 s.
void BM_IdleAtPromptCpuShare(benchmark::State& state) {
  const std::string program = std::string(QUOBBLE_BIN_DIR) + "/term_probe_first";
  if (::access(program.c_str(), X_OK) != 0) {
    state.SkipWithError("term_probe_first is not built (tests off?)");
    return;
  }
  for (auto _ : state) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::grantpt(master);
    ::unlockpt(master);
    // Set before the fork, so the program finds 25 rows of 80 columns from its first query.
    winsize size{25, 80, 0, 0};
    ::ioctl(master, TIOCSWINSZ, &size);
    std::string slave_name = ::ptsname(master);
    pid_t pid = ::fork();
    // The child needs its own session before it can take the slave as its controlling terminal;
    // _exit leaves without running the parent's exit handlers if the exec fails.
    if (pid == 0) {
      ::setsid();
      int slave = ::open(slave_name.c_str(), O_RDWR);
      ::ioctl(slave, TIOCSCTTY, 0);
      ::dup2(slave, 0);
      ::dup2(slave, 1);
      ::dup2(slave, 2);
      ::setenv("TERM", "xterm-256color", 1);
      ::setenv("COLORTERM", "truecolor", 1);
      ::execl(program.c_str(), program.c_str(), nullptr);
      ::_exit(127);
    }
    // Read (and discard) its output while it waits, as a terminal would.
    std::string seen;
    // Polls in steps of 20 ms, so a silent program can't hold it much past the span; a failed read
    // ends it early. Output beyond the cap on `seen` is still read, or the program could block on
    // a full terminal.
    auto read_for = [&](std::chrono::milliseconds span) {
      auto end = std::chrono::steady_clock::now() + span;
      char buffer[65536];
      while (std::chrono::steady_clock::now() < end) {
        pollfd fd{master, POLLIN, 0};
        if (::poll(&fd, 1, 20) > 0) {
          ssize_t n = ::read(master, buffer, sizeof buffer);
          if (n <= 0) break;
          if (seen.size() < 100000) seen.append(buffer, static_cast<std::size_t>(n));
        }
      }
    };
    auto start_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for the probe's word first, to keep its start-up work out of the CPU baseline taken
    // next.
    while (seen.find("bereit") == std::string::npos &&
           std::chrono::steady_clock::now() < start_deadline) {
      read_for(std::chrono::milliseconds(100));
    }
    double cpu_before = bench::cpu_seconds(pid);
    auto wall_before = std::chrono::steady_clock::now();
    read_for(std::chrono::seconds(5));
    double cpu = bench::cpu_seconds(pid) - cpu_before;
    // Measured rather than taken as 5 s, because read_for may run slightly over or stop early.
    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(master);
    // Reports only the watched span as the iteration's time, without the start-up wait.
    state.SetIterationTime(wall);
    // For example, 0.05 s of CPU over 5 s of wall time gives 1 percent.
    state.counters["cpu_percent"] = benchmark::Counter(100.0 * cpu / wall);
  }
}
BENCHMARK(BM_IdleAtPromptCpuShare)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
