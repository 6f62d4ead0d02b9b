// A sound server that accepts the connection and never answers: the program
// must draw at once, keep its signals, and run on without sound.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pty_terminal.h"

namespace tests {
namespace {

// A listening socket that takes every connection and then says nothing.
class SilentServer {
 public:
  SilentServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "silent_server_XXXXXX").string();
    if (::mkdtemp(pattern.data())) folder_ = pattern;
    path_ = folder_ + "/native";
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path_.copy(address.sun_path, sizeof address.sun_path - 1);
    ok_ = listener_ >= 0 && !folder_.empty() &&
          ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          ::listen(listener_, 8) == 0;
    if (ok_) accepter_ = std::thread([this] { accept_all(); });
  }
  ~SilentServer() {
    stopping_ = true;
    if (listener_ >= 0) ::shutdown(listener_, SHUT_RDWR);
    if (accepter_.joinable()) accepter_.join();
    for (int fd : accepted_) ::close(fd);
    if (listener_ >= 0) ::close(listener_);
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }
  int connections() const { return connections_; }

 private:
  void accept_all() {
    while (!stopping_) {
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) return;
      accepted_.push_back(fd);
      ++connections_;
    }
  }

  std::string folder_, path_;
  int listener_ = -1;
  bool ok_ = false;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> connections_ = 0;
  std::vector<int> accepted_;
  std::thread accepter_;
};

TEST(HungSoundServer, TitleComesAtOnceAndCtrlCStillEndsTheProgram) {
  SilentServer server;
  ASSERT_TRUE(server.ok());
  PtyTerminal::Options options;
  options.env = {{"SDL_AUDIODRIVER", "pulseaudio"}, {"PULSE_SERVER", "unix:" + server.path()}};
  PtyTerminal term(program_path("plauder"), options);
  ASSERT_TRUE(term.wait_for_text("Version 3.00", 2s)) << term.describe();
  // Let the title animation run on while the server still says nothing.
  ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) { return t.cell(8, 1).text == "█"; }, 3s))
      << term.describe();
  EXPECT_GE(server.connections(), 1) << "the sound library never tried the server";
  term.send(keys::kCtrlC);
  EXPECT_EQ(term.wait_exit(1s), 128 + SIGINT) << term.describe();
  EXPECT_TRUE(term.cursor_visible());
  const std::optional<termios> settings = term.settings();
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->c_lflag & ECHO);
  EXPECT_TRUE(settings->c_lflag & ICANON);
}

// Without a device ready, the beep is the terminal's bell, and the program
// ends at once although the sound library still waits for the server.
TEST(HungSoundServer, BeepBecomesTheBellAndTheProgramEndsAtOnce) {
  SilentServer server;
  ASSERT_TRUE(server.ok());
  PtyTerminal::Options options;
  options.env = {{"SDL_AUDIODRIVER", "pulseaudio"}, {"PULSE_SERVER", "unix:" + server.path()}};
  PtyTerminal term(program_path("term_probe_first"), options);
  ASSERT_TRUE(term.wait_for_row(7, "bereit", 2s)) << term.describe();
  // Beeps while the device is starting and after it has been given up.
  const auto start = std::chrono::steady_clock::now();
  for (int beeps = 1; std::chrono::steady_clock::now() - start < 1500ms; ++beeps) {
    term.send("b");
    ASSERT_TRUE(term.wait_for([&](const PtyTerminal& t) { return t.bell_count() == beeps; }, 2s))
        << "no bell for beep " << beeps;
  }
  term.send("e");
  EXPECT_EQ(term.wait_exit(1s), 0) << term.describe();
}

}  // namespace
}  // namespace tests
