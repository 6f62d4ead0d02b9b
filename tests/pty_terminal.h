// A program in a pseudo-terminal, its output read back through libvterm.
//
// Usage:
//
//   using namespace std::chrono_literals;
//   tests::PtyTerminal term(tests::program_path("plauder"));   // 80x25
//   ASSERT_TRUE(term.wait_for_text("Wie heißt du?"));          // anywhere, 30 s
//   term.send("Hans\r");
//   ASSERT_TRUE(term.wait_for_row(12, "Hallo Hans"));          // row 12 (1-based)
//   EXPECT_EQ(term.cell(1, 1).bg, 0x0000AA);                   // RGB of the cell
//   term.send(tests::keys::kUp);
//   ASSERT_TRUE(term.wait_for([](const tests::PtyTerminal& t) {
//     return t.cell(3, 5).blink || t.row_text(3).starts_with("x");
//   }));
//   EXPECT_EQ(term.wait_exit(), 0);                            // exit status
//
// Options (environment additions or removals, size, arguments, standard input
// from /dev/null) go into PtyTerminal::Options. Rows and columns are 1-based
// everywhere. Every wait pumps the program's output into the emulator, so the
// program never stalls on a full pty; waits end as soon as the screen shows
// what they wait for. The destructor kills the program (SIGKILL) if it still
// runs. On a failed wait, describe() gives the screen as text for the message:
//
//   ASSERT_TRUE(term.wait_for_text("Ende")) << term.describe();
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace tests {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kDefaultTimeout = 30s;

// Path of a built program (or test program) in the shared bin folder.
std::string program_path(std::string_view name);

// libfaketime, which speeds up the clock of a program under test; empty when
// the build found none. The tests that need it skip with kNoFaketime then.
inline constexpr std::string_view kLibFaketime = QUOBBLE_LIBFAKETIME;
inline constexpr std::string_view kNoFaketime =
    "libfaketime is not installed (Debian package faketime): this test needs it";

// The files libfaketime keeps in /dev/shm for a process it is preloaded in.
// The terminal removes them once its program has ended, however it ended.
std::vector<std::string> faketime_files(pid_t pid);

// Key sequences as an xterm sends them.
namespace keys {
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kTab = "\t";
inline constexpr std::string_view kCtrlC = "\x03";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEnd = "\x1b[F";
inline constexpr std::string_view kInsert = "\x1b[2~";
inline constexpr std::string_view kDelete = "\x1b[3~";
inline constexpr std::string_view kPageUp = "\x1b[5~";
inline constexpr std::string_view kPageDown = "\x1b[6~";
inline constexpr std::string_view kF1 = "\x1bOP";
inline constexpr std::string_view kF2 = "\x1bOQ";
inline constexpr std::string_view kF3 = "\x1bOR";
inline constexpr std::string_view kF4 = "\x1bOS";
inline constexpr std::string_view kF5 = "\x1b[15~";
inline constexpr std::string_view kF6 = "\x1b[17~";
inline constexpr std::string_view kF7 = "\x1b[18~";
inline constexpr std::string_view kF8 = "\x1b[19~";
inline constexpr std::string_view kF9 = "\x1b[20~";
inline constexpr std::string_view kF10 = "\x1b[21~";
}  // namespace keys

// One cell of the emulated screen. Colours are 0xRRGGBB as the emulator
// resolves them (the emulator's defaults where the program set none).
struct PtyCell {
  std::string text;  // the character as UTF-8; " " for an empty cell
  std::uint32_t fg = 0;
  std::uint32_t bg = 0;
  bool fg_default = false;
  bool bg_default = false;
  bool blink = false;
  bool bold = false;
  bool reverse = false;
};

class PtyTerminal {
 public:
  struct Options {
    int rows = 25;
    int columns = 80;
    std::vector<std::string> args;  // arguments after the program name
    // Added to (or replacing entries of) the test's own environment.
    std::vector<std::pair<std::string, std::string>> env = {};
    std::vector<std::string> unset_env = {};  // removed from the environment
    std::string term = "xterm-256color";      // TERM; empty: unset
    std::string colorterm = "truecolor";      // COLORTERM; empty: unset
    bool stdin_from_null = false;             // standard input is /dev/null
    bool stdout_to_null = false;              // standard output is /dev/null
    std::string working_directory = {};       // empty: the test's own
    // The program gets a home and runtime folder of its own (HOME,
    // XDG_RUNTIME_DIR) in a temporary folder that goes when the test ends,
    // and the dummy sound driver unless `env` names SDL_AUDIODRIVER or
    // `unset_env` removes it: whatever the sound library writes stays there.
    bool own_home = true;
    // false: the pty is not the program's controlling terminal, so the
    // kernel sends it no SIGHUP, SIGINT or SIGWINCH (as for a program whose
    // shell has gone without passing the hangup on).
    bool controlling_terminal = true;
    // false: the emulator takes bytes as Latin-1, as a terminal that does
    // not speak UTF-8 does.
    bool utf8 = true;
    // Non-empty: the terminal answers the version query (CSI > q) with
    // DCS > | version_answer ST, before it answers anything after the query,
    // as xterm, kitty, tmux ... do. Empty: the query goes unanswered.
    std::string version_answer = {};
  };

  explicit PtyTerminal(const std::string& program);
  PtyTerminal(const std::string& program, Options options);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Types bytes at the terminal (pumping output meanwhile, so a long paste
  // cannot deadlock against a program that writes).
  void send(std::string_view bytes);
  // Types as much of `bytes` as the terminal takes now, without waiting;
  // returns how many bytes went out (a terminal that buffers the rest, as
  // an emulator does while its program does not read).
  std::size_t offer(std::string_view bytes);

  // Pump output until `done` holds or the timeout passes; true when it held.
  bool wait_for(const std::function<bool(const PtyTerminal&)>& done,
                std::chrono::milliseconds timeout = kDefaultTimeout);
  // `text` anywhere on the screen (rows compared as UTF-8 text).
  bool wait_for_text(std::string_view text, std::chrono::milliseconds timeout = kDefaultTimeout);
  // `text` somewhere on row `row`.
  bool wait_for_row(int row, std::string_view text,
                    std::chrono::milliseconds timeout = kDefaultTimeout);
  // Waits for the program to end and returns its exit status (128 + signal
  // number when a signal killed it); nullopt on timeout. Output is drained.
  std::optional<int> wait_exit(std::chrono::milliseconds timeout = kDefaultTimeout);
  // The same without reading the program's output meanwhile, as a terminal
  // that has stopped reading (nothing is drained afterwards either).
  std::optional<int> wait_exit_unread(std::chrono::milliseconds timeout = kDefaultTimeout);
  // Reads what output is there now, waiting at most `timeout` for the first.
  void pump(std::chrono::milliseconds timeout = 0ms);

  // The screen as the emulator shows it.
  std::string row_text(int row) const;  // UTF-8, trailing blanks included
  std::string screen_text() const;      // all rows, '\n' after each
  bool contains(std::string_view text) const;
  PtyCell cell(int row, int column) const;
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int cursor_row() const;     // 1-based
  int cursor_column() const;  // 1-based
  bool cursor_visible() const { return cursor_visible_; }
  bool alternate_screen() const { return alternate_screen_; }
  int bell_count() const { return bells_; }
  // The terminal's current line settings (as the program left them), e.g.
  // to check that echo and line mode are back after it ended.
  std::optional<termios> settings() const;
  // Every byte the program wrote so far.
  const std::string& output() const { return output_; }
  // The screen with a header, for failure messages.
  std::string describe() const;

  // Changes the terminal's size (the program gets SIGWINCH).
  void resize(int rows, int columns);
  // Sends a signal to the program.
  void signal(int signal_number);
  // Closes the terminal as a closed window does: the program's reads and
  // writes fail from now on. The screen stays as it was.
  void hang_up();
  pid_t pid() const { return pid_; }
  // The program's own home folder (empty without Options::own_home).
  const std::string& home() const { return home_; }
  bool exited() const { return exit_status_.has_value(); }
  std::optional<int> exit_status() const { return exit_status_; }

 private:
  friend struct PtyCallbacks;
  void start(const std::string& program, const Options& options);
  void feed(const char* bytes, std::size_t length);
  bool read_available(int timeout_ms);
  void reap(bool block);

  int rows_;
  int columns_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> exit_status_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursor_visible_ = true;
  bool alternate_screen_ = false;
  int bells_ = 0;
  std::string output_;
  std::string version_answer_;
  std::size_t queries_seen_ = 0;  // how far output_ was searched for version queries
  bool master_closed_ = false;
  std::string scratch_;  // the temporary folder that holds home_
  std::string home_;
};

// The text of `count` cells of row `row` from `column` on.
std::string cells(const PtyTerminal& t, int row, int column, int count);

// `glyph` `count` times over.
std::string repeated(std::string_view glyph, int count);

// A terminal emulator (libvterm, UTF-8) with no program behind it: bytes
// played into it, its cells read back as a PtyTerminal's are.
class Emulator {
 public:
  Emulator(int rows, int columns);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void feed(std::string_view bytes);
  PtyCell cell(int row, int column) const;
  std::string row_text(int row) const;  // UTF-8, trailing blanks included
  int rows() const { return rows_; }
  int columns() const { return columns_; }

 private:
  int rows_;
  int columns_;
  VTerm* vterm_;
  VTermScreen* screen_;
};

}  // namespace tests
