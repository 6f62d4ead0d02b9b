// The real gag program in a pseudo-terminal: the stars drift while the box
// of whichever gag came up stays put, and the box reads back whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "pty_terminal.h"

namespace tests {
namespace {

constexpr std::uint32_t kLightGrey = 0xAAAAAA, kDarkGrey = 0x555555, kWhite = 0xFFFFFF,
                        kLightBlue = 0x5555FF, kLightCyan = 0x55FFFF;

// The box's upper edge (row 9 from column 22) is up.
bool box_framed(const PtyTerminal& t) {
  return t.row_text(9).find(repeated("▄", 39)) != std::string::npos;
}

// The box's text rows are written: all three end in the shadow (column 62,
// or 63 for the wider box of the progress bars) and not all are blank.
bool box_has_text(const PtyTerminal& t) {
  for (int row = 10; row <= 12; ++row) {
    if (t.cell(row, 62).text != "█" && t.cell(row, 63).text != "█") return false;
  }
  for (int row = 10; row <= 12; ++row) {
    for (int c = 22; c <= 60; ++c) {
      if (t.cell(row, c).text != " ") return true;
    }
  }
  return false;
}

// Where stars are shown: (row, column) of every "·" in rows 1-24.
std::set<std::pair<int, int>> star_cells(const PtyTerminal& t) {
  std::set<std::pair<int, int>> cells;
  for (int row = 1; row <= 24; ++row) {
    for (int c = 1; c <= 80; ++c) {
      if (t.cell(row, c).text == "·") cells.insert({row, c});
    }
  }
  return cells;
}

// The colour of a star by its row: far rows dark grey, middle rows light
// grey, the others white.
std::uint32_t star_colour(int row) {
  static const std::set<int> far{3, 4, 9, 12, 15, 19, 20, 23}, middle{1, 6, 7, 10, 18, 22};
  if (far.count(row)) return kDarkGrey;
  if (middle.count(row)) return kLightGrey;
  return kWhite;
}

// The cells of the box's edges and shadow, which no gag changes while its
// stars drift (its text rows may change: a countdown, a progress bar).
std::string edge_text(const PtyTerminal& t, bool wide) {
  const int right = wide ? 61 : 60;
  std::string text;
  const auto add = [&](int row, int first, int last) {
    for (int c = first; c <= last; ++c) text += t.cell(row, c).text;
    text += "\n";
  };
  add(9, 22, right);
  for (int row = 10; row <= 12; ++row) add(row, right + 1, right + 2);
  add(13, 22, right + 2);
  add(wide ? 15 : 14, 23, right + 2);
  return text;
}

// CPU time of a process so far, in seconds.
double cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Runs the program until a gag box shows over drifting stars and watches it
// for a second. A gag that takes its box away within that second (the
// bla-bla's empty sky, the progress bar's wider box, the chat taking over on
// a slow machine) is run again.
TEST(AuftaktPty, StarsDriftBehindTheGagBox) {
  PtyTerminal::Options options;
  options.env = {{"SDL_AUDIODRIVER", "dummy"}};
  for (int attempt = 1; attempt <= 6; ++attempt) {
    PtyTerminal term(program_path("auftakt"), options);
    ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) {
      return box_framed(t) && box_has_text(t) && !star_cells(t).empty();
    })) << term.describe();

    // The box as the gag shows it: the edges with their coloured corners,
    // the grey text rows with the shadow one column off, the shadow's lower
    // edge.
    const bool wide = term.row_text(10).find("0%") != std::string::npos;  // a progress bar
    const int right = wide ? 61 : 60;
    EXPECT_EQ(term.cell(9, 22).fg, kLightBlue) << term.describe();
    EXPECT_EQ(term.cell(9, right).fg, kLightCyan) << term.describe();
    EXPECT_EQ(term.cell(9, 40).fg, kLightGrey) << term.describe();
    for (int row = 10; row <= 12; ++row) {
      EXPECT_EQ(term.cell(row, 22).bg, kLightGrey) << row << "\n" << term.describe();
      EXPECT_EQ(term.cell(row, right).bg, kLightGrey) << row << "\n" << term.describe();
      EXPECT_EQ(term.cell(row, right + 1).text, " ") << row << "\n" << term.describe();
      EXPECT_EQ(term.cell(row, right + 2).text, "█") << row << "\n" << term.describe();
      EXPECT_EQ(term.cell(row, right + 2).fg, kDarkGrey) << row << "\n" << term.describe();
    }
    EXPECT_NE(term.row_text(wide ? 15 : 14).find(repeated("▀", wide ? 41 : 40)),
              std::string::npos)
        << term.describe();

    // A second of drift. A frame reaches the terminal as a burst of output
    // after a quiet spell.
    const std::string edges = edge_text(term, wide);
    const auto before = star_cells(term);
    const double cpu_before = cpu_seconds(term.pid());
    const std::size_t bytes_before = term.output().size();
    const auto start = std::chrono::steady_clock::now();
    int frames = 0;
    auto last_output = start;
    while (std::chrono::steady_clock::now() - start < 1s) {
      const std::size_t size = term.output().size();
      term.pump(2ms);
      const auto now = std::chrono::steady_clock::now();
      if (term.output().size() == size) continue;
      if (now - last_output > 20ms) ++frames;
      last_output = now;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpu_seconds(term.pid()) - cpu_before;
    const std::size_t bytes = term.output().size() - bytes_before;
    if (edge_text(term, wide) != edges) continue;

    // The stars moved on while the box stayed; each star shows in its row's
    // colour and never inside the box or its shadow.
    const auto shown = star_cells(term);
    EXPECT_NE(shown, before) << term.describe();
    for (const auto& [row, column] : shown) {
      EXPECT_EQ(term.cell(row, column).fg, star_colour(row)) << row << ":" << column;
      const bool in_box = (row == 9 && column >= 22 && column <= right) ||
                          (row >= 10 && row <= (wide ? 14 : 13) && column >= 22 &&
                           column <= right + 2) ||
                          (row == (wide ? 15 : 14) && column >= 23 && column <= right + 2);
      EXPECT_FALSE(in_box) << row << ":" << column << "\n" << term.describe();
    }
    // Spinning would take a whole core; the drift needs a few percent of one.
    EXPECT_LT(cpu / seconds, 0.5);
    std::printf("star field: %.1f frames/s, %.0f bytes/frame, %.1f %% of a core\n",
                frames / seconds, frames ? static_cast<double>(bytes) / frames : 0.0,
                100.0 * cpu / seconds);
    return;
  }
  FAIL() << "no gag box stayed up for a second in six runs";
}

}  // namespace
}  // namespace tests
