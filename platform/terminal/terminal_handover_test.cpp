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
                                       .scroll_up_down = true, .bright = BrightColours::bold};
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
  termios cooked{};
  cooked.c_lflag = ICANON | ECHO | ISIG;
  EXPECT_TRUE(plausible_shell_settings(cooked));
}

TEST(Handover, TravelsThroughAMemoryFileNamedInTheEnvironment) {
  const std::string blob = encode_handover(sample());
  int fd = write_handover_file(blob);
  ASSERT_GT(fd, 2);
  ::setenv(kHandoverVariable, std::to_string(fd).c_str(), 1);
  EXPECT_EQ(take_handover_file(), blob);
  EXPECT_EQ(std::getenv(kHandoverVariable), nullptr);
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // closed

  // Anything that is not one of our memory files is left alone: a pipe, a
  // memory file open to change, a file of a memory file system.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  int unsealed = ::memfd_create("unsealed", MFD_ALLOW_SEALING);
  ASSERT_GE(unsealed, 0);
  ASSERT_EQ(::write(unsealed, blob.data(), blob.size()), static_cast<ssize_t>(blob.size()));
  char tmpfs_path[] = "/dev/shm/handover-testXXXXXX";
  int tmpfs = ::mkstemp(tmpfs_path);
  if (tmpfs >= 0) {
    ::unlink(tmpfs_path);
    ASSERT_EQ(::write(tmpfs, blob.data(), blob.size()), static_cast<ssize_t>(blob.size()));
  }
  for (std::string value : {std::to_string(pipe_fds[0]), std::to_string(unsealed),
                            std::to_string(tmpfs), std::string("1"), std::string("7x"),
                            std::string("")}) {
    ::setenv(kHandoverVariable, value.c_str(), 1);
    EXPECT_EQ(take_handover_file(), "") << value;
    EXPECT_EQ(std::getenv(kHandoverVariable), nullptr);
  }
  EXPECT_NE(::fcntl(pipe_fds[0], F_GETFD), -1);
  EXPECT_NE(::fcntl(unsealed, F_GETFD), -1);
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
  ::close(unsealed);
  if (tmpfs >= 0) ::close(tmpfs);
}

}  // namespace
}  // namespace platform
