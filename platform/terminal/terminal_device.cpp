#include "terminal_device.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "terminal.h"
#include "terminal_capabilities.h"
#include "terminal_handover.h"
#include "terminal_modes.h"
#include "text.h"

extern char** environ;

namespace platform {

namespace {

// What the signal handlers need, kept where they can reach it. There is one
// terminal per process, so one such state.
struct TerminalState {
  termios original{};
  termios raw{};
  volatile sig_atomic_t active = 0;  // the terminal is in raw mode
  volatile sig_atomic_t drawn = 0;   // the terminal shows our picture
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  // Where the terminal's cursor goes on the way out: the console's cursor.
  volatile sig_atomic_t cursor_row = 1, cursor_column = 1;
  int out = STDOUT_FILENO;  // the terminal, opened apart for non-blocking writes
  int wake_read = -1, wake_write = -1;  // self-pipe: a signal wakes the idle wait
  // The ending signals routed through the restoring handler, which are held
  // back while a frame is written, and the crash signals routed through it.
  sigset_t ending{}, crashes{};
  // The rest of the sequence or character a write stopped in, for the way
  // out to finish (set only while the handlers are held back).
  char cut_rest[kMostCutRest] = {};
  volatile sig_atomic_t cut_rest_length = 0;
};
TerminalState g_terminal;

// How long the way out may wait for a terminal that does not read: after a
// signal the program must end promptly; a normal end may wait a little more.
constexpr int kSignalRestoreMs = 250;
constexpr int kRestoreMs = 1000;

// Every signal whose default action ends the program goes through the
// handler that restores the terminal and then dies of the same signal.
// These four always: Ctrl-C, kill, a closed window, Ctrl-\.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// These unless the parent ignores them (as it may SIGPIPE): an ignored
// signal ends nothing, and stays ignored. The real-time signals join them.
constexpr int kOtherEndingSignals[] = {
    SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGPIPE, SIGXFSZ,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
// A crash restores the terminal too before the program dies of it. Crashes
// come from the program's own instructions, so they are never held back.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kOtherCrashSignals[] = {SIGTRAP, SIGSYS};

std::int64_t monotonic_us() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

// Async-signal-safe. Writes to the terminal, waiting for it at most
// `timeout_ms`; false when not everything went out.
bool write_raw(const char* bytes, std::size_t length, int timeout_ms) {
  const std::int64_t deadline = monotonic_us() + std::int64_t{timeout_ms} * 1000;
  while (length > 0) {
    ssize_t n = ::write(g_terminal.out, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (!(n < 0 && errno == EAGAIN)) return false;
    const std::int64_t left_us = deadline - monotonic_us();
    if (left_us <= 0) return false;
    pollfd out{g_terminal.out, POLLOUT, 0};
    ::poll(&out, 1, static_cast<int>((left_us + 999) / 1000));
  }
  return true;
}

// Set when TERM names the Linux console: its palette then holds the PC's
// colours while the program shows its picture.
volatile sig_atomic_t g_console_palette = 0;

// Async-signal-safe. Entering or coming back: the Linux console's palette
// set to the PC's colours.
void set_console_palette() {
  if (g_console_palette) {
    write_raw(kLinuxConsolePalette.data(), kLinuxConsolePalette.size(), kSignalRestoreMs);
  }
}

// Async-signal-safe. Leaving, on every way out and before a suspension: the
// Linux console's own palette back.
void reset_console_palette(int timeout_ms) {
  if (g_console_palette) {
    write_raw(kLinuxConsolePaletteReset.data(), kLinuxConsolePaletteReset.size(), timeout_ms);
  }
}

// Async-signal-safe. Leaving: the rest of a sequence a cut-off frame left
// open, every setting of the face undone (which ends any frame too), the
// cursor where the console's cursor stood. The picture stays as it is.
void leave_raw_mode(int timeout_ms) {
  if (!g_terminal.active) return;
  if (g_terminal.drawn) {
    char sequence[kMostLeaveBytes];
    const std::string_view cut_rest(g_terminal.cut_rest,
                                    static_cast<std::size_t>(g_terminal.cut_rest_length));
    const std::size_t length =
        leave_bytes(sequence, cut_rest, g_terminal.cursor_row, g_terminal.cursor_column);
    g_terminal.cut_rest_length = 0;
    write_raw(sequence, length, timeout_ms);
    reset_console_palette(timeout_ms);
  }
  // What was typed for the program and not read goes with it, never to the
  // shell. (TCSAFLUSH would first wait for the output to drain, which a
  // terminal that does not read never lets happen.)
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal.original);
  ::tcflush(STDIN_FILENO, TCIFLUSH);
  g_terminal.active = 0;
  g_terminal.drawn = 0;
}

void enter_raw_mode() {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal.raw);
  write_raw(kEnterBytes.data(), kEnterBytes.size(), kSignalRestoreMs);
  set_console_palette();
  g_terminal.active = 1;
  g_terminal.drawn = 1;
}

// The terminal went away (closed window, dropped line): end as a hangup
// does, whether or not the system sends SIGHUP too. A blocked SIGHUP is
// delivered as soon as the mask allows.
void terminal_gone() { ::raise(SIGHUP); }

void wake() {
  if (g_terminal.wake_write >= 0) {
    char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_terminal.wake_write, &byte, 1);
  }
}

void set_handler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  // Handlers must not interrupt one another halfway through a restore.
  action.sa_mask = g_terminal.ending;
  sigaddset(&action.sa_mask, SIGTSTP);
  sigaddset(&action.sa_mask, SIGCONT);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal_number, &action, nullptr);
}

// Restores the terminal, then dies of the signal so the shell sees how the
// program ended (status 128 + signal).
void on_fatal_signal(int signal_number) {
  leave_raw_mode(kSignalRestoreMs);
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);  // delivered as soon as this handler returns
}

void on_stop_signal(int) {
  int saved_errno = errno;
  bool was_active = g_terminal.active;
  leave_raw_mode(kSignalRestoreMs);
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);  // stops here until `fg`
  ::sigprocmask(SIG_BLOCK, &stop, nullptr);
  set_handler(SIGTSTP, on_stop_signal);
  if (was_active) enter_raw_mode();
  g_terminal.continued = 1;
  wake();
  errno = saved_errno;
}

void on_continue_signal(int) {
  int saved_errno = errno;
  // After a stop that bypassed SIGTSTP (SIGSTOP), the shell may have reset
  // the terminal.
  if (g_terminal.active) enter_raw_mode();
  g_terminal.continued = 1;
  wake();
  errno = saved_errno;
}

void on_resize_signal(int) {
  int saved_errno = errno;
  g_terminal.resized = 1;
  wake();
  errno = saved_errno;
}

// Decides which signals go through the restoring handler (before any is
// installed, so that every handler holds back all the others).
void choose_routed_signals() {
  sigemptyset(&g_terminal.ending);
  sigemptyset(&g_terminal.crashes);
  auto ignored = [](int signal_number) {
    struct sigaction current {};
    return ::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
  };
  for (int signal_number : kEndingSignals) sigaddset(&g_terminal.ending, signal_number);
  for (int signal_number : kOtherEndingSignals) {
    if (!ignored(signal_number)) sigaddset(&g_terminal.ending, signal_number);
  }
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    if (!ignored(signal_number)) sigaddset(&g_terminal.ending, signal_number);
  }
  for (int signal_number : kCrashSignals) sigaddset(&g_terminal.crashes, signal_number);
  for (int signal_number : kOtherCrashSignals) {
    if (!ignored(signal_number)) sigaddset(&g_terminal.crashes, signal_number);
  }
}

bool routed(int signal_number) {
  return sigismember(&g_terminal.ending, signal_number) == 1 ||
         sigismember(&g_terminal.crashes, signal_number) == 1;
}

sigset_t handled_signals() {
  sigset_t set = g_terminal.ending;
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGWINCH);
  return set;
}

std::string own_directory() {
  char path[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return {};
  std::string text(path, static_cast<std::size_t>(length));
  std::size_t slash = text.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : text.substr(0, slash);
}

// The lines shown instead of the picture while the terminal is too small.
// Inside tmux its status line takes a row of the window too.
std::vector<std::string> small_terminal_lines(int rows, int columns) {
  std::vector<std::string> lines = {
      "Das Fenster ist zu klein: " + std::to_string(columns) + " × " + std::to_string(rows) +
          " Zeichen.",
      "Bitte auf mindestens 80 × 25 vergrößern,", "dann geht es weiter.",
      "Strg+C beendet das Programm."};
  if (const char* tmux = std::getenv("TMUX"); tmux && *tmux) {
    lines.emplace_back("(In tmux zählt die Statuszeile mit.)");
  }
  return lines;
}

std::string small_terminal_message(const std::vector<std::string>& lines) {
  std::string text(term_seq::kBeginUpdate);
  text += term_seq::kClear;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += "\r\n";
    text += lines[i];
  }
  text += term_seq::kEndUpdate;
  return text;
}

const char* program_name() { return program_invocation_short_name; }

const char* environment(std::string_view name) { return std::getenv(std::string(name).c_str()); }

// The terminal opened a second time, so that its writes can be non-blocking
// without changing the descriptor the shell shares.
int open_output() {
  int fd = ::open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0 && ::isatty(fd)) return fd;
  if (fd >= 0) ::close(fd);
  return STDOUT_FILENO;
}

// Marks every descriptor above the standard streams close-on-exec but
// `kept`: whatever this process opened without that flag (the sound
// libraries do) must not reach the next program of the chain.
void close_on_exec_all_but(int kept) {
  constexpr unsigned kFirst = STDERR_FILENO + 1;
  const auto mark = [](unsigned first, unsigned last) {
    return first > last || ::close_range(first, last, CLOSE_RANGE_CLOEXEC) == 0;
  };
  const unsigned split = kept >= static_cast<int>(kFirst) ? static_cast<unsigned>(kept) : 0;
  const bool marked = split ? mark(kFirst, split - 1) && mark(split + 1, ~0U)
                            : mark(kFirst, ~0U);
  if (marked) return;
  // Kernels without CLOSE_RANGE_CLOEXEC: the open descriptors one by one.
  DIR* open_fds = ::opendir("/proc/self/fd");
  if (!open_fds) return;
  const int own = ::dirfd(open_fds);
  while (const dirent* entry = ::readdir(open_fds)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd < static_cast<long>(kFirst) || fd == kept ||
        fd == own) {
      continue;
    }
    const int flags = ::fcntl(static_cast<int>(fd), F_GETFD);
    if (flags >= 0) ::fcntl(static_cast<int>(fd), F_SETFD, flags | FD_CLOEXEC);
  }
  ::closedir(open_fds);
}

// What the start-up round trip finds out.
struct TerminalAnswer {
  bool speaks_utf8 = true;
  TerminalIdentity identity;
};

// Asks the terminal who it is (unless `ask_identity` is false) and whether it
// shows a two-byte UTF-8 character as one cell: it is asked for the cursor
// position before and after one. A terminal that does not answer within the
// time is taken to speak UTF-8 and stays unknown. The probe character is
// erased again; input that arrived meanwhile goes to `typed`.
TerminalAnswer ask_terminal(bool ask_identity, std::string& typed) {
  const std::string questions = start_up_questions(ask_identity);
  constexpr std::int64_t kAnswerTimeUs = 500'000;
  constexpr std::size_t kMostTyped = 4096;  // keys typed meanwhile kept for the program
  TerminalAnswer answer;
  if (!write_raw(questions.data(), questions.size(), kRestoreMs)) return answer;
  std::string replies;
  const std::int64_t deadline = monotonic_us() + kAnswerTimeUs;
  for (;;) {
    if (parse_terminal_answers(replies).positions.size() >= 2) break;
    const std::int64_t left = deadline - monotonic_us();
    if (left <= 0 || replies.size() > kMostTyped) break;
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, static_cast<int>((left + 999) / 1000)) <= 0) continue;
    char buffer[256];
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) break;
    replies.append(buffer, static_cast<std::size_t>(n));
  }
  TerminalAnswers answers = parse_terminal_answers(replies);
  typed = std::move(answers.typed);
  answer.identity = std::move(answers.identity);
  const auto& reports = answers.positions;
  if (reports.empty()) return answer;
  std::string erase =
      cursor_to(reports[0].first, reports[0].second) + std::string(term_seq::kEraseToLineEnd);
  write_raw(erase.data(), erase.size(), kRestoreMs);
  if (reports.size() >= 2 && reports[0].first == reports[1].first) {
    answer.speaks_utf8 = reports[1].second - reports[0].second == 1;
  }
  return answer;
}

// Moves whole keys from the front of `from` to `to` while `to` has room; the
// rest waits in `from`.
void move_keys(KeyQueue& from, KeyQueue& to) {
  std::size_t i = 0;
  while (i < from.size()) {
    const std::size_t length = from[i] == 0 ? 2 : 1;
    if (i + length > from.size() || to.size() + length > kMaxWaitingKeys) break;
    i += length;
  }
  to.insert(to.end(), from.begin(), from.begin() + static_cast<std::ptrdiff_t>(i));
  from.erase(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(i));
}

// The self-pipe through which a signal wakes the idle wait.
void open_wake_pipe() {
  int wake_pipe[2];
  if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_terminal.wake_read = wake_pipe[0];
    g_terminal.wake_write = wake_pipe[1];
  }
}

// The settings to give back at the end, and the raw ones to run in.
void take_terminal_settings(const std::optional<Handover>& handover) {
  if (::tcgetattr(STDIN_FILENO, &g_terminal.original) != 0) {
    throw TerminalExit{1, "Das Terminal lässt sich nicht einstellen."};
  }
  if (handover) {
    // The terminal is still raw from the previous program of the chain: what
    // raw mode changed comes back from the settings that came along.
    g_terminal.original = settings_to_restore(g_terminal.original, handover->original_termios);
  }
  g_terminal.raw = raw_settings(g_terminal.original);
}

// The restoring handler on every routed signal, and the handlers of a stop,
// a continue and a resize.
void install_signal_handlers() {
  choose_routed_signals();
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (routed(signal_number)) set_handler(signal_number, on_fatal_signal);
  }
  set_handler(SIGTSTP, on_stop_signal);
  set_handler(SIGCONT, on_continue_signal);
  set_handler(SIGWINCH, on_resize_signal);
}

// The first program of a chain asks the terminal, raw for the question but
// with nothing drawn yet: a signal meanwhile only gives the settings back.
// A terminal that cannot show UTF-8 ends the program.
TerminalAnswer ask_terminal_in_raw_mode(bool ask_identity, std::string& typed) {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal.raw);
  g_terminal.active = 1;
  const sigset_t handled = handled_signals();
  ::sigprocmask(SIG_UNBLOCK, &handled, nullptr);
  const TerminalAnswer answer = ask_terminal(ask_identity, typed);
  if (!answer.speaks_utf8) {
    leave_raw_mode(kRestoreMs);
    // In ASCII: this terminal would garble anything else.
    throw TerminalExit{2, "Das Terminal kann kein UTF-8 zeigen."};
  }
  return answer;
}

}  // namespace

TerminalDevice::TerminalDevice()
    : renderer_(detect_colour_mode(environment), detect_terminal_features(environment)) {
  open_wake_pipe();
  g_terminal.out = open_output();
  std::optional<Handover> handover = decode_handover(take_handover_file());
  take_terminal_settings(handover);
  const bool linux_console = is_linux_console(std::getenv("TERM"));
  g_console_palette = linux_console ? 1 : 0;
  install_signal_handlers();
  std::string typed;
  if (handover) {
    // The first program of the chain asked the terminal; its answer holds.
    renderer_ = TerminalRenderer(handover->colour_mode.value_or(renderer_.mode()),
                                 handover->features.value_or(renderer_.features()));
  } else {
    const TerminalAnswer answer = ask_terminal_in_raw_mode(!linux_console, typed);
    renderer_ = TerminalRenderer(colour_mode_for(renderer_.mode(), answer.identity),
                                 features_for(renderer_.features(), answer.identity));
  }
  enter_raw_mode();
  // The previous program blocked these across exec; from here on they are
  // handled.
  const sigset_t handled = handled_signals();
  ::sigprocmask(SIG_UNBLOCK, &handled, nullptr);
  if (!handover) ask_for_full_size();
  measure_size();
  if (handover) take_over(*handover);
  if (!typed.empty()) decoder_.feed(typed, now_us(), decoded_);
  // Without a device the beep is the terminal's bell. The device starts
  // once the first picture is out (start_sound).
  sound_ = make_sound_device([this] { ring_bell(); });
}

void TerminalDevice::ask_for_full_size() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 &&
      (size.ws_row < kRows || size.ws_col < kColumns)) {
    write_out(term_seq::kResizeTo80x25);
  }
}

void TerminalDevice::take_over(const Handover& handover) {
  has_inherited_ = true;
  inherited_screen_ = handover.screen;
  inherited_keys_ = handover.keys;
  decoder_.restore_pending(handover.pending_input, now_us());
  if (handover.front && size_ok_) renderer_.set_front(*handover.front);
}

void TerminalDevice::start_sound() {
  if (!sound_) return;
  // The sound device's threads inherit a mask with the handled signals
  // blocked, so the handlers (which write to the terminal) only ever run on
  // this thread, never in the middle of one of its frames.
  sigset_t handled = handled_signals(), previous;
  ::sigprocmask(SIG_BLOCK, &handled, &previous);
  // It loads and opens beside the program, which draws on meanwhile.
  sound_->start();
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

TerminalDevice::~TerminalDevice() {
  restore();
  if (g_terminal.wake_read >= 0) ::close(g_terminal.wake_read);
  if (g_terminal.wake_write >= 0) ::close(g_terminal.wake_write);
  g_terminal.wake_read = g_terminal.wake_write = -1;
  if (g_terminal.out != STDOUT_FILENO) ::close(g_terminal.out);
  g_terminal.out = STDOUT_FILENO;
}

void TerminalDevice::restore() {
  if (restored_) return;
  restored_ = true;
  sound_.reset();
  sigset_t handled = handled_signals(), previous;
  ::sigprocmask(SIG_BLOCK, &handled, &previous);
  leave_raw_mode(kRestoreMs);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (routed(signal_number)) ::signal(signal_number, SIG_DFL);
  }
  ::signal(SIGTSTP, SIG_DFL);
  ::signal(SIGCONT, SIG_DFL);
  ::signal(SIGWINCH, SIG_DFL);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

std::int64_t TerminalDevice::now_us() { return monotonic_us() - held_us_; }

WallTime TerminalDevice::wall_time() { return local_wall_time(); }

void TerminalDevice::write_out(std::string_view bytes) {
  // Each write goes out with the handlers that write to the terminal held
  // back; while the terminal does not read, the wait for it lets every
  // signal through. A write that stops halfway through a sequence leaves its
  // rest for the way out to finish.
  sigset_t handled = handled_signals(), previous;
  const std::string_view all = bytes;
  while (!bytes.empty()) {
    ::sigprocmask(SIG_BLOCK, &handled, &previous);
    ssize_t n = ::write(g_terminal.out, bytes.data(), bytes.size());
    int error = errno;
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      const std::string_view rest = rest_of_cut_sequence(all, all.size() - bytes.size());
      if (!rest.empty()) std::memcpy(g_terminal.cut_rest, rest.data(), rest.size());
      g_terminal.cut_rest_length = static_cast<sig_atomic_t>(rest.size());
    }
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (n > 0) {
      continue;
    } else if (n < 0 && error == EAGAIN) {
      pollfd out{g_terminal.out, POLLOUT, 0};
      ::poll(&out, 1, -1);
    } else if (!(n < 0 && error == EINTR)) {
      terminal_gone();
      break;
    }
  }
}

void TerminalDevice::measure_size() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    size_ok_ = true;  // a terminal that does not say: assume it fits
    return;
  }
  bool was_ok = size_ok_;
  size_ok_ = size.ws_row >= kRows && size.ws_col >= kColumns;
  terminal_rows_ = size.ws_row;
  renderer_.set_terminal_size(size.ws_row, size.ws_col);
  if (!size_ok_) {
    const std::vector<std::string> lines = small_terminal_lines(size.ws_row, size.ws_col);
    write_out(small_terminal_message(lines));
    // The row below the message.
    g_terminal.cursor_row = static_cast<int>(lines.size()) + 1;
    g_terminal.cursor_column = 1;
    small_message_shown_ = true;
    renderer_.invalidate();
  } else if (!was_ok || small_message_shown_) {
    small_message_shown_ = false;
    renderer_.invalidate();
  }
}

void TerminalDevice::hold_while_small() {
  if (size_ok_) return;
  // The program stands still: its clock stops, keys wait in the terminal,
  // and only a resize, a signal or a hangup wakes it.
  const std::int64_t since = monotonic_us();
  while (!size_ok_) {
    pollfd fds[2] = {{STDIN_FILENO, 0, 0}, {g_terminal.wake_read, POLLIN, 0}};
    int ready = ::poll(fds, g_terminal.wake_read >= 0 ? 2 : 1, -1);
    if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
      terminal_gone();
      break;
    }
    take_signals();
  }
  held_us_ += monotonic_us() - since;
}

void TerminalDevice::take_signals() {
  if (g_terminal.wake_read >= 0) {
    char drain[64];
    while (::read(g_terminal.wake_read, drain, sizeof drain) > 0) {
    }
  }
  if (g_terminal.continued) {
    g_terminal.continued = 0;
    // The shell wrote over the picture meanwhile: draw it whole again.
    renderer_.invalidate();
    measure_size();
  }
  if (g_terminal.resized) {
    g_terminal.resized = 0;
    // Some terminals reflow or clear on resize: draw the picture whole again.
    renderer_.invalidate();
    measure_size();
  }
}

void TerminalDevice::read_input(int timeout_us) {
  // With a full queue the input waits in the terminal, so that a flood of
  // keys neither grows the memory nor loses a key.
  const bool room = decoded_.size() < kMaxWaitingKeys;
  pollfd fds[2] = {{STDIN_FILENO, static_cast<short>(room ? POLLIN : 0), 0},
                   {g_terminal.wake_read, POLLIN, 0}};
  timespec timeout{timeout_us / 1'000'000, (timeout_us % 1'000'000) * 1000L};
  int ready = ::ppoll(fds, g_terminal.wake_read >= 0 ? 2 : 1, timeout_us < 0 ? nullptr : &timeout,
                      nullptr);
  // A hung-up terminal reports itself readable too; its reads then fail or
  // return nothing at once, so it must not be polled again and again.
  if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
    terminal_gone();
  } else if (ready > 0 && (fds[0].revents & POLLIN)) {
    char buffer[4096];
    // Take at most a generous slice per call so output keeps flowing.
    for (int slice = 0; slice < 16 && decoded_.size() < kMaxWaitingKeys; ++slice) {
      ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN) terminal_gone();
      if (n <= 0) break;
      decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), now_us(), decoded_);
    }
  }
  decoder_.expire(now_us(), decoded_);
  take_signals();
}

void TerminalDevice::collect_keys(KeyQueue& keys) {
  hold_while_small();
  read_input(0);
  move_keys(decoded_, keys);
  // Keys left over found the queue full: they wake no wait until the
  // program has made room and collects again.
  keys_blocked_ = !decoded_.empty();
}

void TerminalDevice::draw(const Screen& screen, bool last) {
  std::string out;
  if (size_ok_) {
    out = last ? renderer_.final_frame(screen) : renderer_.frame(screen, blink_visible(now_us()));
    if (console_) {
      g_terminal.cursor_row = console_->cursor_row();
      g_terminal.cursor_column = console_->cursor_column();
    }
  }
  if (bell_pending_) {
    out += '\a';
    bell_pending_ = false;
  }
  if (!out.empty()) {
    write_out(out);
    pacer_.frame_sent(now_us());
  }
}

void TerminalDevice::present(const Screen& screen) {
  take_signals();
  hold_while_small();
  draw(screen, false);
  if (!presented_) {
    presented_ = true;
    start_sound();
  }
}

void TerminalDevice::idle_until(std::int64_t deadline_us, bool wake_on_key,
                                const Screen& screen) {
  pacer_.idle_until(*this, deadline_us, wake_on_key, screen);
}

std::int64_t TerminalDevice::attend() { return decoder_.deadline_us(); }

// Any input ends the poll; the pacer decides whether it ends the wait.
void TerminalDevice::sleep(SleepLimit limit, bool) {
  read_input(!limit ? -1 : static_cast<int>(std::min<std::int64_t>(*limit, INT_MAX)));
}

void TerminalDevice::pace_until(std::int64_t deadline_us) {
  // Before the first picture there is nothing on the screen to pace: the
  // first picture goes out as soon as it is drawn, and the console's pacing
  // catches up with the writes' cost at its next wait.
  if (!presented_) return;
  // On the monotonic clock, which runs on while the program is held.
  const std::int64_t target = deadline_us + held_us_;
  const timespec until{static_cast<time_t>(target / 1'000'000),
                       static_cast<long>(target % 1'000'000 * 1000)};
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

ToneSink& TerminalDevice::sound() { return *sound_; }

bool TerminalDevice::inherited(Screen& screen, KeyQueue& keys) {
  if (!has_inherited_) return false;
  screen = inherited_screen_;
  // The keys handed over fill the queues as typed keys would: the program's
  // queue, then this face's, each up to its bound; the rest is dropped.
  move_keys(inherited_keys_, keys);
  KeyQueue waiting;
  move_keys(inherited_keys_, waiting);
  decoded_.insert(decoded_.begin(), waiting.begin(), waiting.end());
  inherited_keys_.clear();
  keys_blocked_ = !decoded_.empty();
  has_inherited_ = false;
  return true;
}

void TerminalDevice::start_program(std::string_view name, const Screen& screen,
                                   const KeyQueue& keys) {
  present(screen);
  // Looked up beside this program only, never in the current directory.
  std::string directory = own_directory();
  std::string path = directory + "/" + std::string(name);
  bool plain_name = !name.empty() && name.find('/') == std::string_view::npos;
  if (directory.empty() || !plain_name || ::access(path.c_str(), X_OK) != 0) {
    const std::string message = "Das Programm " + std::string(name) + " fehlt: " + path;
    place_message(screen, std::string(program_name()) + ": " + message);
    throw TerminalExit{1, message};
  }
  read_input(0);
  Handover handover;
  handover.screen = screen;
  handover.keys = keys;
  handover.keys.insert(handover.keys.end(), decoded_.begin(), decoded_.end());
  handover.pending_input = decoder_.pending();
  handover.original_termios = g_terminal.original;
  handover.colour_mode = renderer_.mode();
  handover.features = renderer_.features();
  if (size_ok_ && renderer_.front_valid()) handover.front = renderer_.front();
  int fd = write_handover_file(encode_handover(handover));
  std::string fd_text = std::to_string(fd);
  if (fd >= 0) ::setenv(kHandoverVariable, fd_text.c_str(), 1);
  // The next program must not wait for the sound device to close: exec ends
  // its thread.
  sound_->release();
  // Signals wait across exec until the next program has its handlers, so a
  // Ctrl-C in between cannot leave the terminal raw.
  sigset_t handled = handled_signals(), previous;
  ::sigprocmask(SIG_BLOCK, &handled, &previous);
  std::string argv0(name);
  char* argv[] = {argv0.data(), nullptr};
  close_on_exec_all_but(fd);
  ::execve(path.c_str(), argv, environ);
  int error = errno;
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  ::unsetenv(kHandoverVariable);
  if (fd >= 0) ::close(fd);
  const std::string message =
      "Das Programm " + std::string(name) + " lässt sich nicht starten: " + std::strerror(error);
  place_message(screen, std::string(program_name()) + ": " + message);
  throw TerminalExit{1, message};
}

void TerminalDevice::place_message(const Screen& screen, std::string_view message) {
  // A cell shows nothing when it is black and holds a blank or a character
  // in its own background colour.
  auto blank = [&screen](int row, int column) {
    const Cell& cell = screen.at(row, column);
    const std::uint8_t background = screen.palette[cell.background()];
    const std::uint8_t foreground = screen.palette[cell.foreground()];
    const bool empty = cell.ch == 0 || cell.ch == ' ' || cell.ch == 255;
    return background == 0 && (empty || foreground == background);
  };
  auto blank_cells = [&blank](int row, int column, int count) {
    for (int at = column; at < column + count; ++at) {
      if (!blank(row, at)) return false;
    }
    return true;
  };
  int last_drawn = 0;
  for (int row = 1; row <= kRows; ++row) {
    if (!blank_cells(row, 1, kColumns)) last_drawn = row;
  }
  const int length = static_cast<int>(text_length(message));  // characters, not bytes
  const int free_rows = std::max(terminal_rows_, kRows) - last_drawn;
  const int message_rows = std::max(1, (length + kColumns - 1) / kColumns);
  placed_message_.clear();
  message_ = message;
  prompt_row_ = 0;

  // Rows free below the picture for the message and the shell's prompt after
  // it: one empty row of the screen between the picture and the message
  // where there is room.
  if (free_rows > message_rows) {
    const bool gap = free_rows > message_rows + 1 && last_drawn + 2 <= kRows;
    g_terminal.cursor_row = last_drawn + (gap ? 2 : 1);
    g_terminal.cursor_column = 1;
    placed_message_ = std::string(message) + "\n";
    return;
  }
  // Only the bottom row free, or none: the message goes into the picture,
  // where the program's next output would go (the console's cursor row, else
  // the nearest row above it) on a stretch of cells that show nothing, in as
  // many rows as it needs where the rows below hold the same stretch; the
  // shell's prompt takes the free row.
  if (free_rows == 1 && length > 0) {
    const int prompt_row = last_drawn + 1;
    const int cursor_row = console_ ? console_->cursor_row() : last_drawn;
    for (int row = std::min(cursor_row, last_drawn); row >= 1; --row) {
      for (int column = 1; column <= kColumns;) {
        if (!blank(row, column)) {
          ++column;
          continue;
        }
        auto run_width = [&](int at_row) {
          int width = 0;
          while (column + width <= kColumns && blank(at_row, column + width)) ++width;
          return width;
        };
        const int width = run_width(row);
        // The rows below hold the same stretch, no wider and no narrower.
        const int rows_needed = (length + width - 1) / width;
        bool fits = row + rows_needed - 1 <= last_drawn;
        for (int next = row + 1; fits && next < row + rows_needed; ++next) {
          fits = (column == 1 || !blank(next, column - 1)) && run_width(next) == width;
        }
        if (fits) {
          g_terminal.cursor_row = row;
          g_terminal.cursor_column = column;
          // Cut into pieces of `width` characters, each at the same column.
          std::size_t at = 0;
          for (int piece = 0; piece < rows_needed; ++piece) {
            if (piece > 0) placed_message_ += cursor_to(row + piece, column);
            for (int taken = 0; taken < width && at < message.size(); ++taken) {
              do {
                placed_message_ += message[at++];
              } while (at < message.size() &&
                       (static_cast<unsigned char>(message[at]) & 0xC0) == 0x80);
            }
          }
          placed_message_ += cursor_to(prompt_row, 1);
          prompt_row_ = prompt_row;
          return;
        }
        column += width;
      }
    }
  }
  // No room anywhere: the message goes below the picture on a new line.
  if (free_rows > 0) {
    g_terminal.cursor_row = last_drawn + 1;
    g_terminal.cursor_column = 1;
    placed_message_ = std::string(message) + "\n";
  } else {
    g_terminal.cursor_row = kRows;
    g_terminal.cursor_column = kColumns;
    placed_message_ = "\n" + std::string(message) + "\n";
  }
}

bool TerminalDevice::show_placed_message() const {
  if (placed_message_.empty()) return false;
  if (::isatty(STDERR_FILENO) == 1) {
    std::fputs(placed_message_.c_str(), stderr);
  } else {
    // The message goes elsewhere: the cursor where the shell's prompt would
    // have come after it.
    if (prompt_row_ > 0) {
      std::fputs(cursor_to(prompt_row_, 1).c_str(), stdout);
      std::fflush(stdout);
    }
    std::fprintf(stderr, "%s\n", message_.c_str());
  }
  return true;
}

bool TerminalDevice::cursor_at_line_start() const { return g_terminal.cursor_column == 1; }

void TerminalDevice::swallow_typing() {
  const std::int64_t start = monotonic_us();
  std::int64_t last_input = start;
  for (;;) {
    const std::int64_t left =
        std::min(last_input + kSwallowQuietUs, start + kMostSwallowUs) - monotonic_us();
    if (left <= 0) break;
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_terminal.wake_read, POLLIN, 0}};
    const int ready =
        ::poll(fds, g_terminal.wake_read >= 0 ? 2 : 1, static_cast<int>((left + 999) / 1000));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) break;  // nothing more can come
    if (fds[0].revents & POLLIN) {
      char buffer[4096];
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n > 0) {
        last_input = monotonic_us();
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        break;
      }
    }
    if (fds[1].revents & POLLIN) {
      char drain[64];
      while (::read(g_terminal.wake_read, drain, sizeof drain) > 0) {
      }
    }
  }
}

void TerminalDevice::end_program(const Screen& screen, const KeyQueue&) {
  take_signals();
  hold_while_small();
  draw(screen, true);
  swallow_typing();
  throw TerminalExit{0, {}};
}

int run_in_terminal(const std::function<void(Console&)>& program) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: Ein- und Ausgabe müssen ein Terminal sein.\n", program_name());
    return 2;
  }
  if (const char* term = std::getenv("TERM"); terminal_type_unusable(term)) {
    std::fprintf(stderr,
                 "%s: Das Terminal (TERM=%s) kann den Bildschirm nicht zeigen.\n",
                 program_name(), term ? term : "");
    return 2;
  }
  std::unique_ptr<TerminalDevice> device;
  auto stop = [&](int status, const std::string& message) {
    if (device) device->restore();
    // A failed start's message goes where the picture stays; others below.
    if (!(device && device->show_placed_message()) && !message.empty()) {
      if (device && !device->cursor_at_line_start()) std::fputc('\n', stderr);
      std::fprintf(stderr, "%s: %s\n", program_name(), message.c_str());
    }
    return status;
  };
  try {
    device = std::make_unique<TerminalDevice>();
    Console console(*device);
    device->follow_cursor(console);
    program(console);
    // A program that simply returns ends like end_program.
    device->end_program(console.screen(), {});
    std::abort();  // end_program never returns
  } catch (const TerminalExit& exit) {
    return stop(exit.status, exit.message);
  } catch (const std::exception& fault) {
    return stop(1, fault.what());
  }
}

}  // namespace platform
