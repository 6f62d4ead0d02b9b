/*
 * Runs one program at a time in a pseudo-terminal and mirrors what it writes into a libvterm
 * screen that tests can query. The constructor sets up the emulator, then start() forks the
 * program with a prepared environment. After that, output travels from the master descriptor
 * through read_available() and feed() into the emulator, whose callbacks update the object's state
 * and write replies back to the program. Nothing runs in the background: the screen and exit
 * status advance only while a pumping, sending or waiting call is active. The exit status is
 * recorded once, by reap(), and also guards against signalling a process number that is no longer
 * ours. The Emulator at the end uses the same cell readers with no process attached.
 */
#include "pty_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "text.h"

// POSIX leaves this declaration to the program; start() filters these entries to build the child's
// environment.
extern char** environ;

namespace tests {

namespace {

using Clock = std::chrono::steady_clock;

// The colour is passed by value because libvterm converts it in place, so the caller's copy keeps
// its default and palette flags. Red 0, green 0, blue 0xAA gives 0x0000AA.
std::uint32_t rgb_of(const VTermScreen* screen, VTermColor colour) {
  vterm_screen_convert_color_to_rgb(screen, &colour);
  return (std::uint32_t{colour.rgb.red} << 16) | (std::uint32_t{colour.rgb.green} << 8) |
         colour.rgb.blue;
}

// Takes 1-based positions, while libvterm counts from 0: row 1, column 1 reads position 0,0.
PtyCell cell_of(const VTermScreen* screen, int row, int column) {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &c);
  PtyCell out;
  // A first character of 0 is an empty cell, and all bits set marks the second half of a wide
  // glyph. Both read as one blank here, whereas row_text_of leaves the second half out.
  if (c.chars[0] == 0 || c.chars[0] == static_cast<std::uint32_t>(-1)) {
    out.text = " ";
  } else {
    // A cell may hold a base character followed by combining marks, so its text can be several
    // code points; a zero ends the list unless the array is full.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) {
      platform::append_utf8(out.text, c.chars[i]);
    }
  }
  // The default flags are kept beside the RGB values because a default colour and one the program
  // set explicitly can resolve to the same number.
  out.fg_default = VTERM_COLOR_IS_DEFAULT_FG(&c.fg);
  out.bg_default = VTERM_COLOR_IS_DEFAULT_BG(&c.bg);
  out.fg = rgb_of(screen, c.fg);
  out.bg = rgb_of(screen, c.bg);
  out.blink = c.attrs.blink != 0;
  out.bold = c.attrs.bold != 0;
  out.reverse = c.attrs.reverse != 0;
  return out;
}

// A row's text; a wide glyph's second cell adds nothing.
std::string row_text_of(const VTermScreen* screen, int row, int columns) {
  std::string text;
  for (int column = 1; column <= columns; ++column) {
    VTermScreenCell c{};
    vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &c);
    if (c.chars[0] == 0) {
      text += ' ';
    } else if (c.chars[0] != static_cast<std::uint32_t>(-1)) {
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i]; ++i) {
        platform::append_utf8(text, c.chars[i]);
      }
    }
    // A glyph of width 2 in column 5 moves column to 6, and the loop's own step goes on to 7.
    // Offsets in the returned string are bytes, not columns.
    if (c.width > 1) column += c.width - 1;
  }
  return text;
}

// Clamped at 0 because poll() takes a negative timeout as "wait for ever". Fractions are cut off,
// so 0.9 ms left gives 0.
int remaining_ms(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

}  // namespace

std::string program_path(std::string_view name) {
  return std::string(QUOBBLE_BIN_DIR) + "/" + std::string(name);
}

// Bridges libvterm's C callbacks to the object passed as user. It stands outside the unnamed
// namespace because the header's friend declaration names tests::PtyCallbacks, which gives it
// access to the private state.
struct PtyCallbacks {
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean != 0;
    if (prop == VTERM_PROP_ALTSCREEN) self->alternate_screen_ = value->boolean != 0;
    return 1;
  }
  static int bell(void* user) {
    ++static_cast<PtyTerminal*>(user)->bells_;
    return 1;
  }
  // Answers of the emulator (to cursor position or device attribute queries)
  // go back to the program as a real terminal's would.
  static void output(const char* bytes, std::size_t length, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    // After hang_up() there is no descriptor to write to, yet bytes fed to the emulator could
    // still produce an answer.
    if (self->master_closed_) return;
    while (length > 0) {
      ssize_t n = ::write(self->master_, bytes, length);
      if (n <= 0) return;
      bytes += n;
      length -= static_cast<std::size_t>(n);
    }
  }
};

namespace {
// Needs static lifetime because libvterm keeps the pointer rather than a copy. Entries left null
// are events nobody here listens to.
const VTermScreenCallbacks kScreenCallbacks = [] {
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = &PtyCallbacks::settermprop;
  callbacks.bell = &PtyCallbacks::bell;
  return callbacks;
}();
}  // namespace

PtyTerminal::PtyTerminal(const std::string& program) : PtyTerminal(program, Options{}) {}

// The emulator is complete, callbacks included, before the program starts, so its first byte
// already has somewhere to go.
PtyTerminal::PtyTerminal(const std::string& program, Options options)
    : rows_(options.rows), columns_(options.columns), version_answer_(options.version_answer) {
  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, options.utf8 ? 1 : 0);
  vterm_output_set_callback(vterm_, &PtyCallbacks::output, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  // Without this libvterm keeps no alternate buffer to switch to when a full-screen program asks
  // for one.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  try {
    start(program, options);
  } catch (...) {
    // The destructor does not run for a half-made terminal.
    if (!scratch_.empty()) {
      // The error_code form does not report a failed removal by throwing, so the original
      // exception is the one that reaches the caller.
      std::error_code ignored;
      std::filesystem::remove_all(scratch_, ignored);
    }
    if (master_ >= 0) ::close(master_);
    vterm_free(vterm_);
    throw;
  }
}

PtyTerminal::~PtyTerminal() {
  // Once the status is known the process number has been released and may belong to another
  // process, so it must not be killed.
  if (pid_ > 0 && !exit_status_) {
    ::kill(pid_, SIGKILL);
    // Blocks until the killed program is collected, so no zombie remains and its scratch folder is
    // removed only after it has ended.
    reap(true);
  }
  if (master_ >= 0) ::close(master_);
  if (vterm_) vterm_free(vterm_);
  if (!scratch_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }
}

void PtyTerminal::start(const std::string& program, const Options& options) {
  // O_NOCTTY keeps the test from acquiring this terminal as its own. O_CLOEXEC keeps the master
  // out of the executed program, which would otherwise hold its own terminal open after the test
  // closes it.
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
    throw std::runtime_error("cannot open a pseudo-terminal");
  }
  // ptsname() returns a static buffer that a later call may overwrite, hence the copy.
  const char* slave_name = ::ptsname(master_);
  if (!slave_name) throw std::runtime_error("no pseudo-terminal name");
  std::string slave_path = slave_name;
  // Set before the fork so the program finds the right size on its first query.
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  ::ioctl(master_, TIOCSWINSZ, &size);

  // Everything the child needs is prepared before fork: after it only
  // async-signal-safe calls are allowed.
  std::vector<std::pair<std::string, std::string>> added = options.env;
  std::vector<std::string> removed = options.unset_env;
  if (options.own_home) {
    // mkdtemp() replaces the XXXXXX in the string itself, so pattern holds the real path
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "pty_terminal_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    scratch_ = pattern;
    home_ = scratch_ + "/home";
    const std::string runtime = scratch_ + "/run";
    std::filesystem::create_directory(home_);
    std::filesystem::create_directory(runtime);
    // The XDG specification requires the runtime folder to be accessible to its owner alone.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    // A key the test sets or unsets itself wins over the defaults below, so unsetting HOME really
    // leaves it unset.
    auto chosen_by_test = [&](const std::string& key) {
      return std::any_of(options.env.begin(), options.env.end(),
                         [&](const auto& entry) { return entry.first == key; }) ||
             std::find(options.unset_env.begin(), options.unset_env.end(), key) !=
                 options.unset_env.end();
    };
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"HOME", home_}, {"XDG_RUNTIME_DIR", runtime},
          {"SDL_AUDIODRIVER", "dummy"}}) {
      if (!chosen_by_test(key)) added.emplace_back(key, value);
    }
    // Derived from HOME again.
    removed.insert(removed.end(), {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                                   "XDG_STATE_HOME", "PULSE_RUNTIME_PATH", "PULSE_STATE_PATH"});
  }
  // The terminal variables come from the options, never from the shell running the tests. An
  // inherited LINES or COLUMNS could override the pty's real size in programs that honour them.
  removed.insert(removed.end(), {"TERM", "COLORTERM", "LINES", "COLUMNS"});
  // Dropping the inherited entry first avoids two entries for one key, where which one getenv()
  // finds would depend on their order.
  for (const auto& [key, value] : added) removed.push_back(key);
  std::vector<std::string> env_strings;
  for (char** entry = environ; *entry; ++entry) {
    std::string_view text = *entry;
    std::string_view key = text.substr(0, text.find('='));
    if (std::find(removed.begin(), removed.end(), key) == removed.end()) {
      env_strings.emplace_back(text);
    }
  }
  if (!options.term.empty()) env_strings.push_back("TERM=" + options.term);
  if (!options.colorterm.empty()) env_strings.push_back("COLORTERM=" + options.colorterm);
  for (const auto& [key, value] : added) env_strings.push_back(key + "=" + value);
  std::vector<char*> envp;
  // The pointers refer into env_strings, so that vector must not grow or change from here until
  // the exec; the same holds for arg_strings below.
  for (auto& entry : env_strings) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> arg_strings{program};
  arg_strings.insert(arg_strings.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& arg : arg_strings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const char* directory =
      options.working_directory.empty() ? nullptr : options.working_directory.c_str();

  // Opened in the parent so that a failure can still be thrown. The close-on-exec flag does not
  // pass to the dup2() copies, so the program keeps just descriptors 0 to 2 of it.
  int slave = ::open(slave_path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) throw std::runtime_error("cannot open " + slave_path);
  int null_fd = -1;
  if (options.stdin_from_null || options.stdout_to_null) {
    null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  }

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::setsid();
    // Works only for a session leader without a terminal, so it has to follow setsid().
    if (options.controlling_terminal) ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(options.stdin_from_null ? null_fd : slave, 0);
    ::dup2(options.stdout_to_null ? null_fd : slave, 1);
    ::dup2(slave, 2);
    // A fresh process: default signal handling, nothing blocked.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // Exec resets handlers but keeps ignored signals ignored, so a signal the test runner ignores
    // would stay ignored in the program. SIGKILL and SIGSTOP cannot be changed.
    for (int sig = 1; sig < NSIG; ++sig) {
      if (sig != SIGKILL && sig != SIGSTOP) ::signal(sig, SIG_DFL);
    }
    if (directory && ::chdir(directory) != 0) ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    // Standard error is the pty, so this text shows up on the emulated screen. Statuses 126 and
    // 127 follow the shell's convention for a program that could not be run.
    const char message[] = "pty_terminal: exec failed\r\n";
    [[maybe_unused]] auto written = ::write(2, message, sizeof message - 1);
    ::_exit(127);
  }
  ::close(slave);
  if (null_fd >= 0) ::close(null_fd);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

void PtyTerminal::feed(const char* bytes, std::size_t length) {
  // Stored before the search below, so a query begun in an earlier read is seen whole.
  output_.append(bytes, length);
  if (!version_answer_.empty()) {
    // The answer goes out before the emulator answers what follows the query.
    constexpr std::string_view kQuery = "\x1b[>q";
    const std::string answer = "\x1bP>|" + version_answer_ + "\x1b\\";
    for (std::size_t at; (at = output_.find(kQuery, queries_seen_)) != std::string::npos;) {
      // Moves past the query so it is answered once. After the loop the mark falls at most three
      // bytes short of the end, as the query has four: with 100 bytes stored the next search
      // starts at 97, or at 100 if a query ended there.
      queries_seen_ = at + kQuery.size();
      PtyCallbacks::output(answer.data(), answer.size(), this);
    }
    // A query split across two reads is found with its second part.
    queries_seen_ =
        std::max(queries_seen_, output_.size() - std::min(output_.size(), kQuery.size() - 1));
  }
  vterm_input_write(vterm_, bytes, length);
}

// Waits up to timeout_ms for the first bytes, then takes all that is ready. False means nothing
// was read, be it a timeout, an interrupted poll or a closed terminal; master_closed_ tells the
// last apart.
bool PtyTerminal::read_available(int timeout_ms) {
  if (master_closed_) return false;
  pollfd fd{master_, POLLIN, 0};
  int ready = ::poll(&fd, 1, timeout_ms);
  if (ready <= 0) return false;
  bool got = false;
  char buffer[65536];
  // Relies on the master being non-blocking, as start() leaves it: EAGAIN is what ends the loop
  // while the program is alive but quiet.
  for (;;) {
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) {
      feed(buffer, static_cast<std::size_t>(n));
      got = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    // EIO (or end of file): no process holds the terminal any more.
    master_closed_ = true;
    break;
  }
  return got;
}

void PtyTerminal::pump(std::chrono::milliseconds timeout) {
  if (master_closed_) {
    // Nothing can arrive any more; only the program's end is still news.
    ::poll(nullptr, 0, static_cast<int>(timeout.count()));
    // The wait above has no descriptors and serves as a sleep, which keeps wait_exit() from
    // spinning when a program closes its terminal but runs on.
    reap(false);
    return;
  }
  auto deadline = Clock::now() + timeout;
  if (read_available(static_cast<int>(timeout.count()))) {
    // Take whatever follows straight away too, without waiting further.
    while (read_available(0)) {
    }
  } else if (Clock::now() < deadline && !master_closed_) {
    // The first wait can end early when a signal interrupts poll(), so the rest of the time is
    // waited once more.
    read_available(remaining_ms(deadline));
  }
  reap(false);
}

// libfaketime's shared memory and semaphore, named after the process that
// preloaded it first (its children and the programs it execs share them).
// It removes them itself only on a normal exit; a process that ends by a
// signal or by exec leaves them behind.
std::vector<std::string> faketime_files(pid_t pid) {
  // For process 4711 the names end in faketime_shm_4711 and sem.faketime_sem_4711.
  const std::string id = std::to_string(pid);
  return {"/dev/shm/faketime_shm_" + id, "/dev/shm/sem.faketime_sem_" + id};
}

void PtyTerminal::reap(bool block) {
  // Makes repeated calls harmless: a recorded status is final, and a collected process is not
  // waited for again.
  if (pid_ <= 0 || exit_status_) return;
  // Ended but not reaped yet, so its number cannot have gone to another
  // process: what bears that number is what the program left.
  siginfo_t info{};
  int waited;
  do {
    waited = ::waitid(P_PID, static_cast<id_t>(pid_), &info,
                      WEXITED | WNOWAIT | (block ? 0 : WNOHANG));
  } while (waited < 0 && errno == EINTR);
  // With WNOHANG, waitid() also returns 0 while the program still runs; si_pid then stays 0, which
  // is how the two cases are told apart.
  if (waited != 0 || info.si_pid != pid_) return;
  for (const std::string& file : faketime_files(pid_)) ::unlink(file.c_str());
  int status = 0;
  pid_t done;
  do {
    // Only this call collects the process and frees its number, so it must come after the files
    // are unlinked.
    done = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (done < 0 && errno == EINTR);
  if (done != pid_) return;
  if (WIFEXITED(status)) {
    exit_status_ = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // Uses the shell's convention: SIGABRT (6) gives 134 and SIGKILL (9) gives 137.
    exit_status_ = 128 + WTERMSIG(status);
  }
}

void PtyTerminal::send(std::string_view bytes) {
  auto deadline = Clock::now() + kDefaultTimeout;
  while (!bytes.empty()) {
    ssize_t n = ::write(master_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      // The limit therefore applies to a stall, not to the whole transfer; a long paste may take
      // longer as long as bytes keep going out.
      deadline = Clock::now() + kDefaultTimeout;  // the program still reads
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && Clock::now() < deadline) {
      // The program has not read its input yet: take its output meanwhile,
      // and go on as soon as there is room.
      pollfd fd{master_, POLLIN | POLLOUT, 0};
      // Draining output here breaks the deadlock in which the program blocks on writing while the
      // test blocks on typing. The 10 ms limit lets the deadline be checked again.
      if (::poll(&fd, 1, 10) > 0 && (fd.revents & POLLIN)) read_available(0);
      reap(false);
      continue;
    }
    throw std::runtime_error("cannot send to the terminal");
  }
}

std::size_t PtyTerminal::offer(std::string_view bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size() && !master_closed_) {
    ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (!(n < 0 && errno == EINTR)) {
      // A full input queue ends the attempt, and so does an error; the caller sees both as a count
      // below bytes.size().
      break;
    }
  }
  return sent;
}

bool PtyTerminal::wait_for(const std::function<bool(const PtyTerminal&)>& done,
                           std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  for (;;) {
    while (read_available(0)) {
    }
    // Checked before the deadline, so even a timeout of 0 tests the condition once against
    // everything that has arrived.
    if (done(*this)) return true;
    if (Clock::now() >= deadline) return false;
    if (master_closed_) {
      // Nothing more can arrive; the screen is final.
      reap(false);
      // The status has just been collected if the program has ended, so a condition that asks for
      // exited() can still come true here.
      return done(*this);
    }
    // Slices of at most 100 ms let a condition that depends on something other than output be
    // asked again.
    read_available(std::min(remaining_ms(deadline), 100));
  }
}

bool PtyTerminal::wait_for_text(std::string_view text, std::chrono::milliseconds timeout) {
  return wait_for([text](const PtyTerminal& t) { return t.contains(text); }, timeout);
}

bool PtyTerminal::wait_for_row(int row, std::string_view text,
                               std::chrono::milliseconds timeout) {
  return wait_for(
      [row, text](const PtyTerminal& t) {
        return t.row_text(row).find(text) != std::string::npos;
      },
      timeout);
}

std::optional<int> PtyTerminal::wait_exit(std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  while (!exit_status_) {
    // pump() looks for the exit only after its wait, so short slices notice a program that ends
    // silently while a child of its own still holds the terminal open.
    pump(std::chrono::milliseconds(std::min(remaining_ms(deadline), 50)));
    if (!exit_status_ && Clock::now() >= deadline) return std::nullopt;
  }
  // The last output of the program is still in the pty.
  auto drain_deadline = Clock::now() + 2s;
  // Stops at end of file, after 50 ms of silence, or after about two seconds if a surviving child
  // keeps writing.
  while (!master_closed_ && Clock::now() < drain_deadline) {
    if (!read_available(50)) break;
  }
  return exit_status_;
}

std::optional<int> PtyTerminal::wait_exit_unread(std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  while (!exit_status_ && Clock::now() < deadline) {
    reap(false);
    // Sleeps instead of polling the pty, so its output stays unread; a program blocked on a full
    // pty stays blocked and the call runs into its timeout.
    if (!exit_status_) ::usleep(10'000);
  }
  return exit_status_;
}

std::string PtyTerminal::row_text(int row) const { return row_text_of(screen_, row, columns_); }

std::string PtyTerminal::screen_text() const {
  std::string text;
  for (int row = 1; row <= rows_; ++row) text += row_text(row) + "\n";
  return text;
}

// Searches row by row, so text that wraps onto the next row is not found.
bool PtyTerminal::contains(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    if (row_text(row).find(text) != std::string::npos) return true;
  }
  return false;
}

PtyCell PtyTerminal::cell(int row, int column) const { return cell_of(screen_, row, column); }

std::optional<termios> PtyTerminal::settings() const {
  termios settings{};
  // On Linux the master reports the settings of the program's side, even after the program has
  // gone. After hang_up() the descriptor is -1 and the result is empty.
  if (::tcgetattr(master_, &settings) != 0) return std::nullopt;
  return settings;
}

int PtyTerminal::cursor_row() const {
  VTermPos pos{};
  // The cursor belongs to libvterm's state layer, not its screen layer, and is counted from 0.
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.row + 1;
}

int PtyTerminal::cursor_column() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return pos.col + 1;
}

std::string PtyTerminal::describe() const {
  std::string text = "screen (" + std::to_string(rows_) + "x" + std::to_string(columns_) + ")";
  if (exit_status_) text += ", exited with " + std::to_string(*exit_status_);
  text += ":\n";
  for (int row = 1; row <= rows_; ++row) {
    std::string line = row_text(row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Pads single-digit rows so the bars line up: " 9|" above "10|".
    text += (row < 10 ? " " : "") + std::to_string(row) + "|" + line + "\n";
  }
  return text;
}

void PtyTerminal::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  // The emulator is resized before the kernel is told, so what the program redraws on SIGWINCH
  // lands on a grid of the new size.
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The kernel sends SIGWINCH to the terminal's foreground process group.
  ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtyTerminal::hang_up() {
  if (master_ >= 0) ::close(master_);
  // Keeps the destructor from closing the descriptor twice. The process is neither killed nor
  // collected here, so wait_exit() can still report how it ended.
  master_ = -1;
  master_closed_ = true;
}

void PtyTerminal::signal(int signal_number) {
  // Reaches the program's own process only, not children it has started.
  if (pid_ > 0 && !exit_status_) ::kill(pid_, signal_number);
}

std::string cells(const PtyTerminal& t, int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) text += t.cell(row, c).text;
  // The second half of a wide glyph counts as a cell and adds a blank, so this text can differ
  // from the same stretch of row_text().
  return text;
}

std::string repeated(std::string_view glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

// Registers no callbacks, so bells and mode changes go unrecorded and answers to queries are sent
// to nobody.
Emulator::Emulator(int rows, int columns)
    : rows_(rows), columns_(columns), vterm_(vterm_new(rows, columns)) {
  vterm_set_utf8(vterm_, 1);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_reset(screen_, 1);
}

// Frees the screen as well, since it belongs to the VTerm.
Emulator::~Emulator() { vterm_free(vterm_); }

// The parser keeps its state between calls, so an escape sequence may be split across two of them.
void Emulator::feed(std::string_view bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }

PtyCell Emulator::cell(int row, int column) const { return cell_of(screen_, row, column); }

std::string Emulator::row_text(int row) const { return row_text_of(screen_, row, columns_); }

}  // namespace tests
