#include "terminal_handover.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

Handover sample() {
  Handover handover;
  handover.screen.at(1, 1) = {0xC9, 0x1F};
  handover.screen.at(25, 80) = {'x', 0x8E};
  handover.screen.palette[6] = 6;
  handover.keys = {'a', 0, 72, 0x84};
  handover.pending_input = "\x1b[3";
  termios settings{};
  settings.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
  settings.c_cc[VMIN] = 7;
  handover.original_termios = settings;
  GlyphBuffer front{};
  front[0] = {U'╔', 0xFFFFFF, 0x0000AA};
  handover.front = front;
  handover.colour_mode = ColourMode::true_colour;
  handover.features = TerminalFeatures{.background_colour_erase = true, .repeat = Repeats::ascii,
                                       .scroll_up_down = true, .bright = BrightColours::bold,
                                       .shift_cells = true};
  return handover;
}

TEST(Handover, RoundTripKeepsEverything) {
  Handover in = sample();
  auto out = decode_handover(encode_handover(in));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->screen, in.screen);
  EXPECT_EQ(out->keys, in.keys);
  EXPECT_EQ(out->pending_input, in.pending_input);
  ASSERT_TRUE(out->original_termios);
  EXPECT_EQ(std::memcmp(&*out->original_termios, &*in.original_termios, sizeof(termios)), 0);
  ASSERT_TRUE(out->front);
  EXPECT_EQ(*out->front, *in.front);
  EXPECT_EQ(out->colour_mode, in.colour_mode);
  EXPECT_EQ(out->features, in.features);

  // The keys of a long paste that the next program has not read yet.
  Handover pasted = sample();
  for (int i = 0; i < 100'000; ++i) {
    pasted.keys.push_back(static_cast<std::uint8_t>('a' + i % 26));
  }
  auto pasted_out = decode_handover(encode_handover(pasted));
  ASSERT_TRUE(pasted_out);
  EXPECT_EQ(pasted_out->keys, pasted.keys);

  Handover bare;  // nothing optional
  auto bare_out = decode_handover(encode_handover(bare));
  ASSERT_TRUE(bare_out);
  EXPECT_FALSE(bare_out->original_termios);
  EXPECT_FALSE(bare_out->front);
  EXPECT_FALSE(bare_out->colour_mode);
  EXPECT_FALSE(bare_out->features);
  EXPECT_TRUE(bare_out->keys.empty());
}

TEST(Handover, CorruptedBlobsAreRejected) {
  const std::string blob = encode_handover(sample());
  EXPECT_FALSE(decode_handover(""));
  EXPECT_FALSE(decode_handover(blob.substr(0, blob.size() - 1)));  // truncated
  EXPECT_FALSE(decode_handover(blob + "x"));                       // trailing byte
  // Flipping a single bit changes the byte whatever it held, and the length stays right, so the
  // length alone cannot give the damage away.
  for (std::size_t at : {std::size_t{0}, std::size_t{8}, std::size_t{12}, std::size_t{16},
                         std::size_t{30}, blob.size() / 2, blob.size() - 1}) {
    std::string bad = blob;
    bad[at] = static_cast<char>(bad[at] ^ 0x40);
    EXPECT_FALSE(decode_handover(bad)) << "flipped byte " << at;
  }
}

// Settings a shell never leaves its terminal in (raw, or without echo or
// signal keys) are not taken from a blob, however well formed: the rest of
// it is.
TEST(Handover, SavedSettingsOnlyWhenAShellCouldHaveLeftThem) {
  // First all three flags go, then one at a time, which shows that each is required by itself.
  for (tcflag_t dropped : {tcflag_t{ICANON | ECHO | ISIG}, tcflag_t{ICANON}, tcflag_t{ECHO},
                           tcflag_t{ISIG}}) {
    Handover forged = sample();
    forged.original_termios->c_lflag &= ~dropped;
    auto out = decode_handover(encode_handover(forged));
    ASSERT_TRUE(out) << "without " << dropped;
    EXPECT_FALSE(out->original_termios) << "without " << dropped;
    EXPECT_EQ(out->screen, forged.screen);
    EXPECT_EQ(out->keys, forged.keys);
  }
  // IEXTEN is left out here: the three flags are enough.
  termios cooked{};
  cooked.c_lflag = ICANON | ECHO | ISIG;
  EXPECT_TRUE(plausible_shell_settings(cooked));
}

// A terminal as a shell leaves it, and raw as the previous program of a
// chain leaves it for the next.
termios cooked_terminal() {
  termios settings{};
  settings.c_iflag = BRKINT | ICRNL | IXON | IUTF8;
  settings.c_oflag = OPOST | ONLCR;
  settings.c_cflag = CS8 | CREAD | HUPCL;
  settings.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN | ECHOCTL | ECHOKE;
  settings.c_cc[VINTR] = 3;
  settings.c_cc[VSUSP] = 26;
  settings.c_cc[VMIN] = 1;
  cfsetispeed(&settings, B38400);
  cfsetospeed(&settings, B38400);
  return settings;
}

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// A blob's settings may only give back what raw mode took: whatever else
// it says, the end of the chain leaves the terminal as the terminal had it.
TEST(Handover, SettingsToRestoreTakeOnlyWhatRawModeChanged) {
  const termios shell = cooked_terminal();
  const termios live = raw_settings(shell);
  EXPECT_TRUE(same_settings(settings_to_restore(live, shell), shell));

  struct Forged {
    const char* what;
    void (*forge)(termios&);
  };
  for (const Forged& forged : {
           Forged{"output processing off", [](termios& t) { t.c_oflag &= ~tcflag_t{OPOST}; }},
           Forged{"no Ctrl-C", [](termios& t) { t.c_cc[VINTR] = 0; }},
           Forged{"no Ctrl-Z", [](termios& t) { t.c_cc[VSUSP] = 0; }},
           Forged{"five-bit characters",
                  [](termios& t) { t.c_cflag = (t.c_cflag & ~tcflag_t{CSIZE}) | CS5; }},
           Forged{"parity", [](termios& t) { t.c_cflag |= PARENB | PARODD; }},
           Forged{"speed 0 (hang up)",
                  [](termios& t) {
                    cfsetispeed(&t, B0);
                    cfsetospeed(&t, B0);
                  }},
           Forged{"all at once",
                  [](termios& t) {
                    t.c_oflag = 0;
                    std::memset(t.c_cc, 0, sizeof t.c_cc);
                    t.c_cflag = CS5 | PARENB;
                  }},
       }) {
    termios saved = shell;
    forged.forge(saved);
    ASSERT_TRUE(plausible_shell_settings(saved)) << forged.what;
    // Such a blob still decodes; only its settings are not believed.
    Handover handover = sample();
    handover.original_termios = saved;
    ASSERT_TRUE(decode_handover(encode_handover(handover))) << forged.what;
    EXPECT_TRUE(same_settings(settings_to_restore(live, saved), shell)) << forged.what;
  }

  // What raw mode changed does come from the blob: a shell's own choices.
  termios chosen = shell;
  chosen.c_iflag &= ~tcflag_t{IXON};
  chosen.c_lflag &= ~tcflag_t{IEXTEN};
  chosen.c_lflag |= ECHONL;
  const termios restored = settings_to_restore(live, chosen);
  EXPECT_FALSE(restored.c_iflag & IXON);
  EXPECT_FALSE(restored.c_lflag & IEXTEN);
  EXPECT_TRUE(restored.c_lflag & ECHONL);

  // No settings, or a raw terminal's: what raw mode took comes back as a
  // cooked terminal has it, the rest stays live.
  termios raw_saved = live;
  for (const std::optional<termios>& saved : {std::optional<termios>{}, std::optional{raw_saved}}) {
    const termios fallback = settings_to_restore(live, saved);
    EXPECT_TRUE(same_settings(fallback, shell)) << (saved ? "raw" : "none");
  }
}

TEST(Handover, TravelsThroughAMemoryFileNamedInTheEnvironment) {
  const std::string blob = encode_handover(sample());
  int fd = write_handover_file(blob);
  ASSERT_GT(fd, 2);
  ::setenv(kHandoverVariable, std::to_string(fd).c_str(), 1);
  EXPECT_EQ(take_handover_file(), blob);
  EXPECT_EQ(std::getenv(kHandoverVariable), nullptr);
  // Must come before the pipe below is opened, which may be given the same descriptor number
  // again.
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // closed

  // Anything that is not one of our memory files is left alone: a pipe, a
  // memory file open to change, a file of a memory file system.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  // Holds a valid blob and could be sealed but is not, so only the missing seals can get it
  // refused.
  int unsealed = ::memfd_create("unsealed", MFD_ALLOW_SEALING);
  ASSERT_GE(unsealed, 0);
  ASSERT_EQ(::write(unsealed, blob.data(), blob.size()), static_cast<ssize_t>(blob.size()));
  char tmpfs_path[] = "/dev/shm/handover-testXXXXXX";
  int tmpfs = ::mkstemp(tmpfs_path);
  // Where the file cannot be created, tmpfs stays -1 and "-1" simply serves as one more bad value
  // below.
  if (tmpfs >= 0) {
    ::unlink(tmpfs_path);
    ASSERT_EQ(::write(tmpfs, blob.data(), blob.size()), static_cast<ssize_t>(blob.size()));
  }
  // The pipe is empty and its write end open, so reading from it would block: it has to be refused
  // unread.
  for (std::string value : {std::to_string(pipe_fds[0]), std::to_string(unsealed),
                            std::to_string(tmpfs), std::string("1"), std::string("7x"),
                            std::string("")}) {
    ::setenv(kHandoverVariable, value.c_str(), 1);
    EXPECT_EQ(take_handover_file(), "") << value;
    EXPECT_EQ(std::getenv(kHandoverVariable), nullptr);
  }
  // A refused descriptor may belong to someone else, so it stays open, though the variable is
  // removed.
  EXPECT_NE(::fcntl(pipe_fds[0], F_GETFD), -1);
  EXPECT_NE(::fcntl(unsealed, F_GETFD), -1);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
  ::close(unsealed);
  if (tmpfs >= 0) ::close(tmpfs);
}

}  // namespace
}  // namespace platform
