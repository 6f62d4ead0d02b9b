// The programs inside a real tmux and a real GNU screen, each in a
// pseudo-terminal as a user's terminal holds them: what the multiplexer shows
// (tmux's own grid read with capture-pane, or what screen draws on the
// terminal outside) must equal what the program drew, which is its output,
// logged by the multiplexer, played into libvterm. Checked at the boot's
// frame and prompt, after a command, at a gag box and at the closing screen.
// (capture-pane gives no background for cells that were only erased; for
// those the test takes what tmux draws on the terminal outside.)
// Skipped where tmux or screen is not installed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat_screen.h"
#include "display.h"
#include "pty_terminal.h"

namespace tests {
namespace {

using platform::kColumns;
using platform::kRows;

// Where `name` is installed on the PATH; empty when it is not.
std::string installed(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Runs a command to its end; its standard output, or nothing when it failed.
std::optional<std::string> run(const std::vector<std::string>& args,
                               const std::vector<std::pair<std::string, std::string>>& env = {}) {
  int out[2];
  if (::pipe(out) != 0) return std::nullopt;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::close(out[0]);
    ::close(out[1]);
    for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

std::string read_whole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A picture of 80x25 cells played into libvterm.
class Picture : public Emulator {
 public:
  explicit Picture(std::string_view bytes) : Emulator(kRows, kColumns) { feed(bytes); }
};

using CellAt = std::function<PtyCell(int row, int column)>;

// The first cell where `shown` differs from `drawn`, as text (a blank's
// foreground does not show).
std::string first_difference(const CellAt& drawn, const CellAt& shown) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const PtyCell want = drawn(row, column), got = shown(row, column);
      if (want.text != got.text || want.bg != got.bg || (want.text != " " && want.fg != got.fg)) {
        std::ostringstream text;
        text << "row " << row << " column " << column << ": shows '" << got.text << "' " << std::hex
             << got.fg << " on " << got.bg << ", drawn '" << want.text << "' " << want.fg << " on "
             << want.bg;
        return text.str();
      }
    }
  }
  return {};
}

std::string picture_text(const CellAt& at) {
  std::string text;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) text += at(row, column).text;
    text += '\n';
  }
  return text;
}

enum class Multiplexer { tmux, screen };

std::string name_of(Multiplexer kind) { return kind == Multiplexer::tmux ? "tmux" : "screen"; }

// One program inside a multiplexer of its own (a private socket, its own
// settings), which runs in an 80x25 pseudo-terminal. The program's clock can
// be sped up.
class Inside {
 public:
  Inside(Multiplexer kind, const std::string& multiplexer, const std::string& program,
         int speed_up = 1)
      : kind_(kind), multiplexer_(multiplexer) {
    char folder[] = "/tmp/quobble-multiplexer-XXXXXX";
    if (::mkdtemp(folder) == nullptr) throw std::runtime_error("no temporary folder");
    folder_ = folder;
    log_ = folder_ + "/output";
    // The program starts once the multiplexer logs its output.
    std::ofstream script(folder_ + "/run");
    script << "while [ ! -e " << folder_ << "/go ]; do sleep 0.05; done\n"
           << "exec env SDL_AUDIODRIVER=dummy";
    if (speed_up > 1) {
      script << " LD_PRELOAD=" << QUOBBLE_LIBFAKETIME << " FAKETIME='+0 x" << speed_up << "'";
    }
    script << " " << program << "\n";
    script.close();
    PtyTerminal::Options options;
    options.env = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
    options.unset_env = {"TMUX", "STY"};
    if (kind == Multiplexer::tmux) {
      std::ofstream settings(folder_ + "/tmux.conf");
      // The terminal outside takes 24-bit colours as they are.
      settings << "set -g status off\nset -g default-terminal tmux-256color\n"
               << "set -as terminal-features ',xterm-256color:RGB'\n";
      settings.close();
      options.args = {"-S", socket(), "-f", folder_ + "/tmux.conf", "new-session", "sh " + folder_ + "/run"};
    } else {
      // A socket folder of its own (screen insists on mode 700).
      ::mkdir((folder_ + "/sockets").c_str(), 0700);
      options.env.emplace_back("SCREENDIR", folder_ + "/sockets");
      std::ofstream settings(folder_ + "/screenrc");
      settings << "startup_message off\nlogfile flush 0\nterm screen-256color\ndefutf8 on\n";
      settings.close();
      options.args = {"-c", folder_ + "/screenrc", "-L", "-Logfile", log_, "-S", "quobble",
                      "sh", folder_ + "/run"};
    }
    outer_ = std::make_unique<PtyTerminal>(multiplexer, options);
    if (kind == Multiplexer::tmux) {
      // pipe-pane once the server answers.
      for (int attempt = 0; attempt < 600; ++attempt) {
        outer_->pump(50ms);
        if (run({multiplexer_, "-S", socket(), "pipe-pane", "-o", "cat >> " + log_})) {
          started_ = true;
          break;
        }
      }
    } else {
      started_ = true;
    }
    std::ofstream(folder_ + "/go").close();
  }

  ~Inside() {
    if (kind_ == Multiplexer::tmux) {
      run({multiplexer_, "-S", socket(), "kill-server"});
    } else {
      run({multiplexer_, "-S", "quobble", "-X", "quit"}, {{"SCREENDIR", folder_ + "/sockets"}});
    }
    outer_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  Inside(const Inside&) = delete;
  Inside& operator=(const Inside&) = delete;

  bool started() const { return started_; }
  PtyTerminal& outer() { return *outer_; }

  // Waits until the multiplexer shows exactly what the program drew, with
  // `ready` true of it; "" then, otherwise the last difference found.
  std::string wait_until_shown(const std::function<bool(const Picture&)>& ready,
                               std::chrono::milliseconds timeout = 90s) {
    std::string difference = "nothing drawn";
    auto next_look = std::chrono::steady_clock::now();
    outer_->wait_for(
        [&](const PtyTerminal& t) {
          if (std::chrono::steady_clock::now() < next_look) return false;
          next_look = std::chrono::steady_clock::now() + 200ms;
          // The grid first: whatever the program drew before it is logged.
          std::optional<std::string> grid;
          if (kind_ == Multiplexer::tmux) {
            grid = run({multiplexer_, "-S", socket(), "capture-pane", "-p", "-e", "-N"});
            if (!grid) return false;
          }
          const Picture drawn(read_whole(log_));
          if (!ready(drawn)) {
            difference = "not there yet; drawn:\n" + picture_text([&](int r, int c) { return drawn.cell(r, c); });
            return false;
          }
          const CellAt drawn_at = [&](int row, int column) { return drawn.cell(row, column); };
          if (kind_ == Multiplexer::tmux) {
            // capture-pane leaves out the background of cells only erased,
            // never written: for those, what tmux draws on the terminal
            // outside.
            const Picture captured(placed(*grid));
            const CellAt shown = [&](int r, int c) {
              PtyCell cell = captured.cell(r, c);
              if (cell.text == " " && cell.bg_default) cell.bg = t.cell(r, c).bg;
              return cell;
            };
            difference = first_difference(drawn_at, shown);
            if (!difference.empty()) {
              difference += "\ntmux shows:\n" + picture_text(shown);
            }
          } else {
            difference = first_difference(drawn_at, [&t](int r, int c) { return t.cell(r, c); });
            if (!difference.empty()) difference += "\n" + t.describe();
          }
          return difference.empty();
        },
        timeout);
    return difference;
  }

 private:
  std::string socket() const { return folder_ + "/socket"; }

  // capture-pane's lines, each put on its row.
  static std::string placed(const std::string& lines) {
    std::string bytes;
    std::size_t at = 0;
    for (int row = 1; row <= kRows && at <= lines.size(); ++row) {
      const std::size_t end = std::min(lines.find('\n', at), lines.size());
      bytes += "\x1b[" + std::to_string(row) + "H" + lines.substr(at, end - at);
      at = end + 1;
    }
    return bytes;
  }

  Multiplexer kind_;
  std::string multiplexer_;
  std::string folder_, log_;
  std::unique_ptr<PtyTerminal> outer_;
  bool started_ = false;
};

class InsideAMultiplexer : public testing::TestWithParam<Multiplexer> {
 protected:
  void SetUp() override {
    path_ = installed(name_of(GetParam()));
    if (path_.empty()) GTEST_SKIP() << name_of(GetParam()) << " is not installed";
  }
  std::string path_;
};

// The boot's frame with its title, the prompt, and a command's answer
// scrolled into the area.
TEST_P(InsideAMultiplexer, TheBootAndACommandShowAsDrawn) {
  Inside inside(GetParam(), path_, program_path("quobble"), 8);
  ASSERT_TRUE(inside.started());
  EXPECT_EQ(inside.wait_until_shown([](const Picture& p) {
    return p.row_text(2).find("┤Quobble-DOS├") != std::string::npos &&
           p.row_text(23).find("C:\\>█") != std::string::npos;
  }), "");
  inside.outer().send("ver\r");
  EXPECT_EQ(inside.wait_until_shown([](const Picture& p) {
    return p.row_text(21).find("QUOBBLE-DOS Version 1.00") != std::string::npos &&
           p.row_text(23).find("C:\\>█") != std::string::npos;
  }), "");
}

// A gag box over the drifting stars: its upper edge, a run of 39 half
// blocks, and its shadow.
TEST_P(InsideAMultiplexer, AGagBoxShowsAsDrawn) {
  Inside inside(GetParam(), path_, program_path("auftakt"));
  ASSERT_TRUE(inside.started());
  EXPECT_EQ(inside.wait_until_shown([](const Picture& p) {
    return p.row_text(9).find(repeated("▄", 39)) != std::string::npos &&
           (p.cell(11, 62).text == "█" || p.cell(11, 63).text == "█");
  }), "");
}

// The chat's closing screen, after a name, a line and the quit dialog.
TEST_P(InsideAMultiplexer, TheClosingScreenShowsAsDrawn) {
  Inside inside(GetParam(), path_, program_path("plauder"));
  ASSERT_TRUE(inside.started());
  PtyTerminal& term = inside.outer();
  ASSERT_TRUE(reach_name_prompt(term, 120)) << term.describe();
  term.send("Hans\r");
  ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) {
    return last_row_starting(t, "> ").has_value();
  })) << term.describe();
  ASSERT_EQ(quit_through_dialog(term, 30), Dialog::yes_no) << term.describe();
  EXPECT_EQ(inside.wait_until_shown([](const Picture& p) {
    return p.row_text(11).find("Pseudo-Intelligenz") != std::string::npos &&
           p.row_text(21).find("Version 3.0") != std::string::npos &&
           p.row_text(5).find("╔" + repeated("═", 31) + "╗") != std::string::npos;
  }), "");
}

INSTANTIATE_TEST_SUITE_P(Multiplexers, InsideAMultiplexer,
                         testing::Values(Multiplexer::tmux, Multiplexer::screen),
                         [](const testing::TestParamInfo<Multiplexer>& param_info) {
                           return param_info.param == Multiplexer::tmux ? "Tmux" : "GnuScreen";
                         });

}  // namespace
}  // namespace tests
