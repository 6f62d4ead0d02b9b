// The soak: the whole road (quobble, auftakt, plauder) walked again and
// again in pseudo-terminals, a few lanes at once. Each road is driven by
// random keys from its own seed, at rates that change every few seconds
// (letters, umlauts, function and cursor keys, Esc, Enter, pastes, escape
// sequences cut in two, now and then Ctrl-C), steered just enough that it
// gets on along the road; one road in three also gets a random ending or
// stopping signal at a random time. The gag and chat programs run with their
// clocks sped up (libfaketime).
//
// After each road, from the terminal's side: its settings are the ones it
// had before (tcgetattr on the pty's master), no process of the road is
// left, the programs wrote no file (the soak runs with a /tmp and /dev/shm
// of its own where the system lets it, and gives each road an empty home,
// runtime, temporary and working folder), and where the road ended by
// itself the last picture is whole. Each failure is one line with the seed
// that repeats the road's input; a summary line closes the output.
//
//   road_soak [--roads N] [--lanes N] [--seed S] [--log FILE]
//
// Screens of failed roads go to the log file (road_soak.log).
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "chat_screen.h"
#include "pty_terminal.h"

namespace {

namespace fs = std::filesystem;
using tests::PtyTerminal;
using tests::cells;
using tests::repeated;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kSpeedUp = 10;
// A road takes well under a minute; one that has not ended by then hangs.
constexpr auto kRoadLimit = 240s;

// ---------------------------------------------------------------------------
// A /tmp and /dev/shm of the soak's own, so that any file a program leaves
// there is seen (and none of other processes of the machine is).

std::string write_file(const char* path, const std::string& text) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return std::string(path) + ": " + std::strerror(errno);
  const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  const int error = errno;
  ::close(fd);
  return ok ? std::string() : std::string(path) + ": " + std::strerror(error);
}

// Folders of the machine bound into the private /tmp or /dev/shm (the
// programs' own): no file a road wrote.
std::set<std::string>& kept_in_temp() {
  static std::set<std::string> kept;
  return kept;
}

// Must run before any thread starts. Returns why not, or empty.
std::string make_private_temp_folders() {
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWNS) != 0) {
    // Without the right to mount here: a user namespace of our own gives it.
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return std::string("unshare: ") + std::strerror(errno);
    }
    for (const auto& [path, text] :
         {std::pair<const char*, std::string>{"/proc/self/setgroups", "deny"},
          {"/proc/self/uid_map", "0 " + std::to_string(uid) + " 1"},
          {"/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"}}) {
      std::string error = write_file(path, text);
      if (!error.empty()) return error;
    }
  }
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return std::string("mount --make-rprivate /: ") + std::strerror(errno);
  }
  const std::string programs = fs::path(tests::program_path("quobble")).parent_path().string();
  for (const char* folder : {"/tmp", "/dev/shm"}) {
    // Programs built below this folder (a checkout in /tmp) stay where they
    // are: the folder of its own gets theirs bound in at the same place.
    const std::string prefix = std::string(folder) + "/";
    std::string kept;
    int kept_fd = -1;
    if (programs.starts_with(prefix)) {
      kept = programs.substr(prefix.size(), programs.find('/', prefix.size()) - prefix.size());
      kept_fd = ::open((prefix + kept).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (kept_fd < 0) return prefix + kept + ": " + std::strerror(errno);
    }
    if (::mount("soak", folder, "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777") != 0) {
      const int error = errno;
      if (kept_fd >= 0) ::close(kept_fd);
      return std::string("mount tmpfs on ") + folder + ": " + std::strerror(error);
    }
    if (kept_fd >= 0) {
      const std::string target = prefix + kept;
      const std::string source = "/proc/self/fd/" + std::to_string(kept_fd);
      const bool bound = ::mkdir(target.c_str(), 0755) == 0 &&
                         ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
      const int error = errno;
      ::close(kept_fd);
      if (!bound) return "bind " + target + ": " + std::strerror(error);
      kept_in_temp().insert(target);
    }
  }
  return {};
}

// ---------------------------------------------------------------------------
// Random input.

using Random = std::mt19937_64;

double uniform(Random& random, double low, double high) {
  return std::uniform_real_distribution<double>(low, high)(random);
}
int between(Random& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}
bool chance(Random& random, double p) { return uniform(random, 0, 1) < p; }
template <typename T, std::size_t N>
const T& one_of(Random& random, const T (&items)[N]) {
  return items[static_cast<std::size_t>(between(random, 0, static_cast<int>(N) - 1))];
}

namespace keys = tests::keys;

constexpr std::string_view kUmlauts[] = {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß"};
constexpr std::string_view kSequences[] = {
    keys::kUp,     keys::kDown,   keys::kLeft,     keys::kRight,    keys::kHome,
    keys::kEnd,    keys::kInsert, keys::kDelete,   keys::kPageUp,   keys::kPageDown,
    keys::kF1,     keys::kF2,     keys::kF3,       keys::kF4,       keys::kF5,
    keys::kF6,     keys::kF7,     keys::kF8,       keys::kF9,       keys::kF10,
    "\x1b[1;5A",   "\x1b[1;2C",   "\x1bOH",        "\x1bOF",        "\x1b[7~"};

std::string printable(Random& random) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,?!-";
  if (chance(random, 0.1)) return std::string(one_of(random, kUmlauts));
  return std::string(1, kLetters[static_cast<std::size_t>(
                            between(random, 0, static_cast<int>(kLetters.size()) - 1))]);
}

// One key as a terminal sends it.
std::string random_key(Random& random) {
  const double pick = uniform(random, 0, 1);
  if (pick < 0.60) return printable(random);
  if (pick < 0.70) return std::string(keys::kEnter);
  if (pick < 0.76) return std::string(keys::kBackspace);
  if (pick < 0.81) return std::string(keys::kEsc);
  if (pick < 0.83) return std::string(keys::kTab);
  return std::string(one_of(random, kSequences));
}

// A paste: a burst of text, now and then with line ends.
std::string random_paste(Random& random) {
  std::string text;
  const int length = between(random, 20, 1500);
  for (int i = 0; i < length; ++i) text += chance(random, 0.02) ? "\r" : printable(random);
  return text;
}

// What a lane types, when: bytes due at a time.
struct Typed {
  Clock::time_point at;
  std::string bytes;
};

// ---------------------------------------------------------------------------
// Reading the end pictures.

bool blank_rows(const PtyTerminal& t, int from, int to) {
  for (int row = from; row <= to; ++row) {
    if (t.row_text(row) != std::string(80, ' ')) return false;
  }
  return true;
}

// A refusal's box, whole, with nothing below it and no star left.
bool refusal_picture(const PtyTerminal& t) {
  return cells(t, 9, 22, 39) == repeated("▄", 39) && cells(t, 13, 22, 39) == repeated("▀", 39) &&
         cells(t, 14, 23, 40) == repeated("▀", 40) && blank_rows(t, 15, 23) && !t.contains("·");
}

// Whether the last picture of a road that ended by itself is whole: EXIT at
// the prompt leaves the screen empty, a refusal its box, the chat its
// closing screen.
bool whole_end_picture(const PtyTerminal& t, const std::string& program) {
  if (program == "quobble") return blank_rows(t, 1, 25);
  if (program == "auftakt") return refusal_picture(t);
  if (program == "plauder") return tests::closing_screen(t);
  return false;
}

// ---------------------------------------------------------------------------
// The terminal's side after a road.

termios fresh_terminal_settings() {
  termios settings{};
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
      ::tcgetattr(master, &settings) != 0) {
    std::fprintf(stderr, "road_soak: no pseudo-terminal\n");
    std::exit(2);
  }
  ::close(master);
  return settings;
}

std::string settings_difference(const termios& want, const termios& have) {
  std::string text;
  auto flag = [&](const char* name, tcflag_t a, tcflag_t b) {
    if (a != b) {
      char line[96];
      std::snprintf(line, sizeof line, " %s %#o instead of %#o", name, b, a);
      text += line;
    }
  };
  flag("iflag", want.c_iflag, have.c_iflag);
  flag("oflag", want.c_oflag, have.c_oflag);
  flag("cflag", want.c_cflag, have.c_cflag);
  flag("lflag", want.c_lflag, have.c_lflag);
  for (std::size_t i = 0; i < NCCS; ++i) {
    if (want.c_cc[i] != have.c_cc[i]) {
      text += " cc[" + std::to_string(i) + "] " + std::to_string(have.c_cc[i]) + " instead of " +
              std::to_string(want.c_cc[i]);
    }
  }
  if (cfgetispeed(&want) != cfgetispeed(&have) || cfgetospeed(&want) != cfgetospeed(&have)) {
    text += " speed changed";
  }
  return text;
}

// Processes of the road's session (the program is its session's leader,
// and exec keeps its number), other than the road's own ended one.
std::vector<std::string> processes_of_session(pid_t session) {
  std::vector<std::string> left;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid pgrp session ...
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    int ppid = 0, group = 0, sid = 0;
    char state = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %d %d %d", &state, &ppid, &group, &sid) != 4) {
      continue;
    }
    if (sid == session) left.push_back(line.substr(0, close + 1));
  }
  return left;
}

std::vector<std::string> files_in(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    found.push_back(it->path().string());
  }
  return found;
}

// Entries of the private /tmp and /dev/shm that no road's own scratch
// folders and no libfaketime state (named after its process) explain, each
// told once: to the first road that ends after it appeared (with lanes at
// once, it may come from another road running meanwhile).
std::vector<std::string> stray_shared_files() {
  static std::mutex mutex;
  static std::set<std::string> told;
  std::lock_guard lock(mutex);
  std::vector<std::string> stray;
  for (const char* folder : {"/tmp", "/dev/shm"}) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("pty_terminal_") || name.starts_with("road_soak_") ||
          name.starts_with("faketime_shm_") || name.starts_with("sem.faketime_sem_") ||
          kept_in_temp().contains(entry.path().string())) {
        continue;
      }
      if (told.insert(entry.path().string()).second) stray.push_back(entry.path().string());
    }
  }
  return stray;
}

// ---------------------------------------------------------------------------
// One road.

struct Setup {
  termios fresh{};
  bool private_temp = false;
};

struct Road {
  int number = 0;
  std::uint64_t seed = 0;
  std::vector<std::string> failures;
  std::string ending;  // how it ended, for the tally
  std::string screen;  // the last screen, for the log
};

std::string program_of(pid_t pid) {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
  return error ? std::string() : exe.filename().string();
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kStoppingSignals[] = {SIGTSTP, SIGSTOP};

class RoadWalk {
 public:
  RoadWalk(Road& road, const Setup& setup) : road_(road), setup_(setup), random_(road.seed) {}

  void walk() {
    char folder[] = "/tmp/road_soak_XXXXXX";
    if (!::mkdtemp(folder)) {
      fail("no temporary folder");
      return;
    }
    scratch_ = folder;
    choose_signal();
    {
      PtyTerminal::Options options;
      options.working_directory = scratch_;
      options.env = {{"LD_PRELOAD", QUOBBLE_LIBFAKETIME},
                     {"FAKETIME", "+0 x" + std::to_string(kSpeedUp)},
                     {"FAKETIME_ONLY_CMDS", "auftakt,plauder"},
                     {"TMPDIR", scratch_}};
      PtyTerminal term(tests::program_path("quobble"), options);
      home_ = term.home();
      drive(term);
      check(term);
    }
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
  }

 private:
  void fail(const std::string& what) { road_.failures.push_back(what); }

  void choose_signal() {
    if (!chance(random_, 1.0 / 3)) return;
    const bool stop = chance(random_, 1.0 / 3);
    signal_ = stop ? one_of(random_, kStoppingSignals) : one_of(random_, kEndingSignals);
    // Anywhere along the road, which takes some 20 to 40 seconds.
    signal_after_ = std::chrono::milliseconds(between(random_, 200, 30'000));
  }

  void type(Clock::time_point at, std::string bytes) {
    outbox_.push_back({at, std::move(bytes)});
  }

  // The next keys of the random stream, at the rate of the current spell.
  void plan_noise(Clock::time_point now) {
    if (now >= spell_end_) {
      rate_ = std::exp(uniform(random_, std::log(0.3), std::log(40.0)));
      spell_end_ = now + std::chrono::milliseconds(between(random_, 1000, 6000));
    }
    if (now < next_noise_) return;
    next_noise_ = now + std::chrono::microseconds(static_cast<std::int64_t>(
                            std::exponential_distribution<double>(rate_)(random_) * 1e6));
    const double pick = uniform(random_, 0, 1);
    if (pick < 0.0004) {
      type(now, std::string(keys::kCtrlC));
      ctrl_c_sent_ = true;
    } else if (pick < 0.015) {
      type(now, random_paste(random_));
    } else if (pick < 0.045) {
      // A sequence cut in two: its rest comes late, or never.
      const std::string sequence(one_of(random_, kSequences));
      const std::size_t cut = static_cast<std::size_t>(
          between(random_, 1, static_cast<int>(sequence.size()) - 1));
      type(now, sequence.substr(0, cut));
      if (chance(random_, 0.6)) {
        type(now + std::chrono::milliseconds(between(random_, 1, 400)), sequence.substr(cut));
      }
    } else {
      type(now, random_key(random_));
    }
  }

  // Just enough of the right keys that the road gets on.
  void plan_steering(const PtyTerminal& term, Clock::time_point now) {
    if (now < next_steer_) return;
    next_steer_ = now + std::chrono::milliseconds(between(random_, 1000, 3000));
    if (program_ == "quobble") {
      if (term.contains("Press <ESC> to bypass MEMORY test")) {
        type(now, std::string(keys::kEsc));
      } else if (term.row_text(23).find("C:\\>") != std::string::npos) {
        std::string line;
        for (int i = 0; i < 30; ++i) line += keys::kBackspace;
        type(now, line + "quobble\r");
      }
    } else if (program_ == "auftakt") {
      static constexpr std::string_view kAnswers[] = {"j", "n", "m", " ", "1", "4", "7", "x"};
      type(now, std::string(one_of(random_, kAnswers)));
    } else if (program_ == "plauder") {
      static constexpr std::string_view kLines[] = {"Hallo", "Wie geht es dir?", "Hans",
                                                    "ende",  "j",               "Wetter",
                                                    "exit",  "n",               "Warum?"};
      type(now, std::string(one_of(random_, kLines)) + "\r");
    }
  }

  // The program has the terminal raw: it reads what is typed. Otherwise it
  // has ended or is suspended, and what a user typed would go to the shell.
  bool program_reads(const PtyTerminal& term) const {
    const std::optional<termios> settings = term.settings();
    return settings && !(settings->c_lflag & ECHO) && !stopped_;
  }

  void send_due(PtyTerminal& term, Clock::time_point now) {
    if (!program_reads(term)) return;
    while (!outbox_.empty() && outbox_.front().at <= now) {
      std::string& bytes = outbox_.front().bytes;
      const std::size_t sent = term.offer(bytes);
      bytes.erase(0, sent);
      if (!bytes.empty()) break;  // the terminal is full: the rest waits
      outbox_.erase(outbox_.begin());
    }
    // An emulator holds only so much typing for a program that does not
    // read; the rest of a flood is lost.
    constexpr std::size_t kMostHeld = 64;
    if (outbox_.size() > kMostHeld) outbox_.erase(outbox_.begin(), outbox_.end() - kMostHeld);
  }

  void drive(PtyTerminal& term) {
    const auto start = Clock::now();
    const auto deadline = start + kRoadLimit;
    auto continue_at = Clock::time_point::max();  // a stopped program goes on
    while (!term.exited()) {
      const auto now = Clock::now();
      if (now >= deadline) {
        fail("no end within " + std::to_string(kRoadLimit.count()) + " s, in " + program_);
        hung_ = true;
        return;
      }
      if (const std::string program = program_of(term.pid()); !program.empty()) {
        program_ = program;
      }
      if (signal_ != 0 && !signal_sent_ && now - start >= signal_after_) {
        term.signal(signal_);
        signal_sent_ = true;
        if (signal_ == SIGTSTP || signal_ == SIGSTOP) {
          stopped_ = signal_ == SIGSTOP;
          continue_at = now + std::chrono::milliseconds(between(random_, 100, 3000));
        }
      }
      if (now >= continue_at) {
        term.signal(SIGCONT);
        stopped_ = false;
        continue_at = Clock::time_point::max();
      }
      plan_noise(now);
      plan_steering(term, now);
      send_due(term, now);
      term.pump(10ms);
    }
    // What the program wrote last is still in the pty.
    term.wait_exit(5s);
  }

  void check(PtyTerminal& term) {
    road_.screen = term.describe();
    const std::optional<int> status = term.exit_status();
    if (!hung_) {
      const bool ending_signal = signal_sent_ && signal_ != SIGTSTP && signal_ != SIGSTOP;
      const bool by_signal = status && ending_signal && *status == 128 + signal_;
      const bool by_ctrl_c = status && ctrl_c_sent_ && *status == 128 + SIGINT;
      const std::string stop = signal_sent_ && !ending_signal
                                   ? std::string(" after ") + ::sigabbrev_np(signal_)
                                   : std::string();
      if (status == 0) {
        road_.ending = "end of " + program_ + stop;
        if (!whole_end_picture(term, program_)) fail("last picture not whole, in " + program_);
      } else if (by_signal || by_ctrl_c) {
        road_.ending = std::string("signal ") + ::sigabbrev_np(*status - 128);
      } else {
        road_.ending = "failed";
        fail("ended with status " + (status ? std::to_string(*status) : std::string("?")) +
             ", in " + program_);
      }
      if (const std::optional<termios> settings = term.settings()) {
        const std::string difference = settings_difference(setup_.fresh, *settings);
        if (!difference.empty()) fail("terminal settings not restored:" + difference);
      } else {
        fail("terminal settings unreadable");
      }
    } else {
      road_.ending = "hung";
    }
    if (!term.exited()) term.signal(SIGKILL);
    term.wait_exit(10s);
    for (const std::string& process : processes_of_session(term.pid())) {
      fail("process left: " + process);
    }
    const fs::path runtime = fs::path(home_).parent_path() / "run";
    for (const fs::path& folder : {fs::path(scratch_), fs::path(home_), runtime}) {
      for (const std::string& file : files_in(folder)) fail("file written: " + file);
    }
    if (setup_.private_temp) {
      for (const std::string& file : stray_shared_files()) fail("file written: " + file);
    }
  }

  Road& road_;
  const Setup& setup_;
  Random random_;
  std::string scratch_, home_;
  std::string program_ = "quobble";
  std::vector<Typed> outbox_;
  double rate_ = 1;
  Clock::time_point spell_end_{}, next_noise_{}, next_steer_{};
  int signal_ = 0;
  std::chrono::milliseconds signal_after_{0};
  bool signal_sent_ = false, stopped_ = false, ctrl_c_sent_ = false, hung_ = false;
};

// ---------------------------------------------------------------------------

struct Arguments {
  int roads = 100;
  int lanes = 4;
  std::uint64_t seed = 0;
  std::string log = "road_soak.log";
};

Arguments parse(int argc, char** argv) {
  Arguments arguments;
  arguments.seed = static_cast<std::uint64_t>(
      std::chrono::system_clock::now().time_since_epoch().count() % 1'000'000'000);
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--roads") {
      arguments.roads = std::max(1, std::atoi(value));
    } else if (name == "--lanes") {
      arguments.lanes = std::max(1, std::atoi(value));
    } else if (name == "--seed") {
      arguments.seed = std::strtoull(value, nullptr, 10);
    } else if (name == "--log") {
      arguments.log = value;
    } else {
      std::fprintf(stderr, "road_soak: unknown option %s\n", argv[i]);
      std::exit(2);
    }
  }
  return arguments;
}

}  // namespace

int main(int argc, char** argv) {
  const Arguments arguments = parse(argc, argv);
  std::ofstream log(arguments.log);
  Setup setup;
  setup.fresh = fresh_terminal_settings();
  const std::string why_shared = make_private_temp_folders();
  setup.private_temp = why_shared.empty();
  if (!setup.private_temp) {
    std::printf("(no /tmp and /dev/shm of its own: %s; the roads' own folders are checked)\n",
                why_shared.c_str());
  }
  // SIGQUIT's default action would leave a core file behind.
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);

  std::vector<Road> roads(static_cast<std::size_t>(arguments.roads));
  std::atomic<int> next{0};
  std::mutex output;
  const auto started = Clock::now();
  auto lane = [&] {
    for (int i; (i = next++) < arguments.roads;) {
      Road& road = roads[static_cast<std::size_t>(i)];
      road.number = i + 1;
      road.seed = arguments.seed + static_cast<std::uint64_t>(i);
      try {
        RoadWalk(road, setup).walk();
      } catch (const std::exception& error) {
        road.failures.push_back(std::string("soak error: ") + error.what());
      }
      std::lock_guard lock(output);
      for (const std::string& failure : road.failures) {
        std::printf("FAIL road %d (seed %llu): %s\n", road.number,
                    static_cast<unsigned long long>(road.seed), failure.c_str());
      }
      std::fflush(stdout);
      if (!road.failures.empty()) {
        log << "road " << road.number << " (seed " << road.seed << ")\n";
        for (const std::string& failure : road.failures) log << "  " << failure << "\n";
        log << road.screen << "\n";
        log.flush();
      }
    }
  };
  std::vector<std::thread> lanes;
  for (int i = 0; i < std::min(arguments.lanes, arguments.roads); ++i) lanes.emplace_back(lane);
  for (std::thread& t : lanes) t.join();

  int passed = 0, failed = 0;
  std::map<std::string, int> endings;
  for (const Road& road : roads) {
    (road.failures.empty() ? passed : failed) += 1;
    ++endings[road.ending];
  }
  std::string tally;
  for (const auto& [ending, count] : endings) {
    tally += (tally.empty() ? "" : ", ") + std::to_string(count) + " " + ending;
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::printf("%d roads in %.0f s (seeds %llu to %llu): %s\n", arguments.roads, seconds,
              static_cast<unsigned long long>(arguments.seed),
              static_cast<unsigned long long>(arguments.seed + arguments.roads - 1),
              tally.c_str());
  if (failed > 0) std::printf("screens of the failed roads: %s\n", arguments.log.c_str());
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
