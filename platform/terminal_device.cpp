#include "terminal_device.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "terminal.h"
#include "terminal_handover.h"

extern char** environ;

namespace platform {

namespace {

// What the signal handlers need, kept where they can reach it. There is one
// terminal per process, so one such state.
struct TerminalState {
  termios original{};
  termios raw{};
  volatile sig_atomic_t active = 0;  // the terminal is in raw mode
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  int wake_read = -1, wake_write = -1;  // self-pipe: a signal wakes the idle wait
};
TerminalState g_terminal;

// Leaving: end any frame, default colours, autowrap and cursor back on, and
// the cursor on the line below the picture.
constexpr char kRestoreSequence[] = "\x1b[?2026l\x1b[0m\x1b[?7h\x1b[?25h\x1b[25;1H\r\n";
// Entering or coming back: cursor hidden, no autowrap (so the last column
// never scrolls).
constexpr char kEnterSequence[] = "\x1b[?25l\x1b[?7l";

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// A crash restores the terminal too before the program dies of it.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void write_raw(const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t n = ::write(STDOUT_FILENO, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

// Async-signal-safe: only write and tcsetattr.
void leave_raw_mode() {
  if (!g_terminal.active) return;
  write_raw(kRestoreSequence, sizeof kRestoreSequence - 1);
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal.original);
  g_terminal.active = 0;
}

void enter_raw_mode() {
  ::tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal.raw);
  write_raw(kEnterSequence, sizeof kEnterSequence - 1);
  g_terminal.active = 1;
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
  sigemptyset(&action.sa_mask);
  // Handlers must not interrupt one another halfway through a restore.
  for (int fatal : kFatalSignals) sigaddset(&action.sa_mask, fatal);
  sigaddset(&action.sa_mask, SIGTSTP);
  sigaddset(&action.sa_mask, SIGCONT);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal_number, &action, nullptr);
}

// Ctrl-C, SIGTERM, SIGHUP, Ctrl-\: restore the terminal, then die of the
// signal so the shell sees how the program ended (status 128 + signal).
void on_fatal_signal(int signal_number) {
  leave_raw_mode();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);  // delivered as soon as this handler returns
}

void on_stop_signal(int) {
  int saved_errno = errno;
  bool was_active = g_terminal.active;
  leave_raw_mode();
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

sigset_t handled_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int fatal : kFatalSignals) sigaddset(&set, fatal);
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  sigaddset(&set, SIGWINCH);
  return set;
}

termios raw_settings(const termios& original) {
  termios raw = original;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                        ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // ISIG stays: Ctrl-C and Ctrl-Z act as signals.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // Reads return at once with what is there; poll does the waiting.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

std::int64_t monotonic_us() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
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
std::string small_terminal_message(int rows, int columns) {
  std::string text = "\x1b[?2026h\x1b[0m\x1b[H\x1b[2J";
  text += "Das Fenster ist zu klein.\r\n";
  text += "Nötig sind 80 × 25 Zeichen,\r\n";
  text += "jetzt sind es " + std::to_string(columns) + " × " + std::to_string(rows) + ".";
  text += "\x1b[?2026l";
  return text;
}

const char* program_name() { return program_invocation_short_name; }

}  // namespace

TerminalDevice::TerminalDevice()
    : renderer_(detect_colour_mode(std::getenv("TERM"), std::getenv("COLORTERM"))) {
  int wake_pipe[2];
  if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    g_terminal.wake_read = wake_pipe[0];
    g_terminal.wake_write = wake_pipe[1];
  }
  std::optional<Handover> handover = decode_handover(take_handover_file());
  if (handover && handover->original_termios) {
    // The terminal is still raw from the previous program of the chain; the
    // settings to give back at the very end came along.
    g_terminal.original = *handover->original_termios;
  } else if (::tcgetattr(STDIN_FILENO, &g_terminal.original) != 0) {
    throw TerminalExit{1, "Das Terminal lässt sich nicht einstellen."};
  }
  g_terminal.raw = raw_settings(g_terminal.original);
  for (int fatal : kFatalSignals) set_handler(fatal, on_fatal_signal);
  for (int crash : kCrashSignals) set_handler(crash, on_fatal_signal);
  set_handler(SIGTSTP, on_stop_signal);
  set_handler(SIGCONT, on_continue_signal);
  set_handler(SIGWINCH, on_resize_signal);
  enter_raw_mode();
  // The previous program blocked these across exec; from here on they are
  // handled.
  sigset_t handled = handled_signals();
  ::sigprocmask(SIG_UNBLOCK, &handled, nullptr);

  measure_size();
  if (handover) {
    has_inherited_ = true;
    inherited_screen_ = handover->screen;
    inherited_keys_ = handover->keys;
    decoder_.restore_pending(handover->pending_input, now_us());
    if (handover->front && size_ok_) renderer_.set_front(*handover->front);
  }
  {
    // The sound device's threads inherit a mask with the handled signals
    // blocked, so the handlers (which write to the terminal) only ever run
    // on this thread, never in the middle of one of its frames.
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &handled, &previous);
    // It opens beside the program, which draws meanwhile; without a device
    // the beep is the terminal's bell.
    sound_ = start_sound_device([this] { ring_bell(); });
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  }
}

TerminalDevice::~TerminalDevice() {
  restore();
  if (g_terminal.wake_read >= 0) ::close(g_terminal.wake_read);
  if (g_terminal.wake_write >= 0) ::close(g_terminal.wake_write);
  g_terminal.wake_read = g_terminal.wake_write = -1;
}

void TerminalDevice::restore() {
  if (restored_) return;
  restored_ = true;
  sound_.reset();
  sigset_t handled = handled_signals(), previous;
  ::sigprocmask(SIG_BLOCK, &handled, &previous);
  leave_raw_mode();
  for (int fatal : kFatalSignals) ::signal(fatal, SIG_DFL);
  for (int crash : kCrashSignals) ::signal(crash, SIG_DFL);
  ::signal(SIGTSTP, SIG_DFL);
  ::signal(SIGCONT, SIG_DFL);
  ::signal(SIGWINCH, SIG_DFL);
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

std::int64_t TerminalDevice::now_us() { return monotonic_us(); }

WallTime TerminalDevice::wall_time() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  ::localtime_r(&now.tv_sec, &local);
  WallTime wall;
  wall.year = local.tm_year + 1900;
  wall.month = local.tm_mon + 1;
  wall.day = local.tm_mday;
  // A leap second (tm_sec 60) stays inside the day.
  std::int64_t seconds = (local.tm_hour * 60 + local.tm_min) * 60 + std::min(local.tm_sec, 59);
  wall.us_since_midnight = seconds * 1'000'000 + now.tv_nsec / 1000;
  return wall;
}

void TerminalDevice::write_out(std::string_view bytes) {
  // A frame goes out whole: the handlers that write to the terminal wait.
  sigset_t handled = handled_signals(), previous;
  ::sigprocmask(SIG_BLOCK, &handled, &previous);
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      ::poll(&out, 1, 100);
    } else if (!(n < 0 && errno == EINTR)) {
      terminal_gone();  // delivered once the mask is restored below
      break;
    }
  }
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void TerminalDevice::measure_size() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
    size_ok_ = true;  // a terminal that does not say: assume it fits
    return;
  }
  bool was_ok = size_ok_;
  size_ok_ = size.ws_row >= kRows && size.ws_col >= kColumns;
  if (!size_ok_) {
    write_out(small_terminal_message(size.ws_row, size.ws_col));
    small_message_shown_ = true;
    renderer_.invalidate();
  } else if (!was_ok || small_message_shown_) {
    small_message_shown_ = false;
    renderer_.invalidate();
  }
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
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_terminal.wake_read, POLLIN, 0}};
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
    for (int slice = 0; slice < 16; ++slice) {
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
  read_input(0);
  keys.insert(keys.end(), decoded_.begin(), decoded_.end());
  decoded_.clear();
}

void TerminalDevice::draw(const Screen& screen) {
  std::string out;
  if (size_ok_) out = renderer_.frame(screen, blink_visible(now_us()));
  if (bell_pending_) {
    out += '\a';
    bell_pending_ = false;
  }
  if (!out.empty()) write_out(out);
}

void TerminalDevice::present(const Screen& screen) {
  take_signals();
  draw(screen);
}

void TerminalDevice::idle_until(std::int64_t deadline_us, bool wake_on_key,
                                const Screen& screen) {
  bool blinking = has_blinking_cells(screen);
  for (;;) {
    present(screen);
    std::int64_t now = now_us();
    if (now >= deadline_us || (wake_on_key && !decoded_.empty())) return;
    std::int64_t wake_at = std::min(deadline_us, decoder_.deadline_us());
    if (blinking && size_ok_) {
      wake_at = std::min(wake_at, (now / kBlinkPhaseUs + 1) * kBlinkPhaseUs);  // next phase
    }
    std::int64_t wait = wake_at == kForever ? -1 : std::max<std::int64_t>(0, wake_at - now);
    read_input(wait > INT_MAX ? INT_MAX : static_cast<int>(wait));
    if (wake_on_key && !decoded_.empty()) {
      present(screen);
      return;
    }
  }
}

ToneSink& TerminalDevice::sound() { return *sound_; }

bool TerminalDevice::inherited(Screen& screen, KeyQueue& keys) {
  if (!has_inherited_) return false;
  screen = inherited_screen_;
  keys.insert(keys.end(), inherited_keys_.begin(), inherited_keys_.end());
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
    throw TerminalExit{1, "Das Programm " + std::string(name) + " wurde nicht gefunden (" + path +
                              ")."};
  }
  read_input(0);
  Handover handover;
  handover.screen = screen;
  handover.keys = keys;
  handover.keys.insert(handover.keys.end(), decoded_.begin(), decoded_.end());
  handover.pending_input = decoder_.pending();
  handover.original_termios = g_terminal.original;
  if (size_ok_ && renderer_.front_valid()) handover.front = renderer_.front();
  int fd = write_handover_file(encode_handover(handover));
  std::string fd_text = std::to_string(fd);
  if (fd >= 0) ::setenv(kHandoverVariable, fd_text.c_str(), 1);
  sound_.reset();
  // Signals wait across exec until the next program has its handlers, so a
  // Ctrl-C in between cannot leave the terminal raw.
  sigset_t handled = handled_signals(), previous;
  ::sigprocmask(SIG_BLOCK, &handled, &previous);
  std::string argv0(name);
  char* argv[] = {argv0.data(), nullptr};
  ::execve(path.c_str(), argv, environ);
  int error = errno;
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
  ::unsetenv(kHandoverVariable);
  if (fd >= 0) ::close(fd);
  throw TerminalExit{1, "Das Programm " + std::string(name) + " lässt sich nicht starten: " +
                            std::strerror(error)};
}

void TerminalDevice::end_program(const Screen& screen) {
  present(screen);
  throw TerminalExit{0, {}};
}

int run_in_terminal(const std::function<void(Console&)>& program) {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "%s: Ein- und Ausgabe müssen ein Terminal sein.\n", program_name());
    return 2;
  }
  std::unique_ptr<TerminalDevice> device;
  auto stop = [&](int status, const std::string& message) {
    if (device) device->restore();
    if (!message.empty()) std::fprintf(stderr, "%s: %s\n", program_name(), message.c_str());
    return status;
  };
  try {
    device = std::make_unique<TerminalDevice>();
    Console console(*device);
    program(console);
    // A program that simply returns ends like end_program.
    device->present(console.screen());
    return stop(0, {});
  } catch (const TerminalExit& exit) {
    return stop(exit.status, exit.message);
  } catch (const std::exception& fault) {
    return stop(1, fault.what());
  }
}

}  // namespace platform
