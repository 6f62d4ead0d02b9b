// The pty harness itself, on a plain shell, so that faults of the harness are
// told apart from faults of the programs it runs.
#include "pty_terminal.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tests {
namespace {

PtyTerminal::Options shell(std::string script) {
  PtyTerminal::Options options;
  options.args = {"-c", std::move(script)};
  return options;
}

TEST(PtyTerminal, ShowsTextColoursAndCursorState) {
  PtyTerminal term("/bin/sh", shell("printf '\\033[2J\\033[3;5H\\033[38;2;170;85;0;48;2;0;0;170;5m"
                                    "\\342\\226\\210\\303\\244\\033[0m\\033[?25l'; sleep 30"));
  ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) {
    return t.row_text(3).substr(0, 4) == "    " && !t.cursor_visible() && t.cell(3, 6).text == "ä";
  })) << term.describe();
  PtyCell block = term.cell(3, 5);
  EXPECT_EQ(block.text, "█");
  EXPECT_EQ(block.fg, 0xAA5500u);
  EXPECT_EQ(block.bg, 0x0000AAu);
  EXPECT_TRUE(block.blink);
  EXPECT_FALSE(block.fg_default);
  EXPECT_TRUE(term.cell(3, 7).bg_default);
  EXPECT_EQ(term.row_text(3).substr(0, 10), "    █ä ");
  EXPECT_EQ(term.row_text(3).size(), 80u + 2 + 1);  // 78 blanks, a 3-byte and a 2-byte glyph
  EXPECT_EQ(term.cursor_row(), 3);
  EXPECT_EQ(term.cursor_column(), 7);
}

// Nothing a program writes stays: its home and runtime folder go, and so do
// libfaketime's files in /dev/shm, which it leaves behind by itself when the
// program it is preloaded in ends by exec and then by a signal.
TEST(PtyTerminal, ProgramsWriteIntoAHomeOfTheirOwnThatGoesAfterwards) {
  if (kLibFaketime.empty()) GTEST_SKIP() << kNoFaketime;
  std::string home;
  std::vector<std::string> shared_memory;
  {
    PtyTerminal::Options options =
        shell("touch \"$HOME/written\" \"$XDG_RUNTIME_DIR/written\" && "
              "printf '%s' \"$SDL_AUDIODRIVER\"; exec sleep 30");
    options.env = {{"LD_PRELOAD", QUOBBLE_LIBFAKETIME}, {"FAKETIME", "+0 x2"}};
    PtyTerminal term("/bin/sh", options);
    ASSERT_TRUE(term.wait_for_text("dummy")) << term.describe();
    home = term.home();
    ASSERT_FALSE(home.empty());
    EXPECT_NE(home, std::getenv("HOME") ? std::getenv("HOME") : "");
    EXPECT_TRUE(std::filesystem::exists(home + "/written"));
    EXPECT_TRUE(std::filesystem::exists(home + "/../run/written"));
    shared_memory = faketime_files(term.pid());
    for (const std::string& file : shared_memory) {
      EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(home));
  for (const std::string& file : shared_memory) {
    EXPECT_FALSE(std::filesystem::exists(file)) << file;
  }
}

TEST(PtyTerminal, SendsInputAndReportsExitStatus) {
  PtyTerminal term("/bin/sh",
                   shell("stty raw -echo; printf 'bereit'; "
                         "x=$(dd bs=1 count=3 2>/dev/null); printf '[%s]' \"$x\"; exit 7"));
  ASSERT_TRUE(term.wait_for_text("bereit")) << term.describe();
  term.send("abc");
  EXPECT_EQ(term.wait_exit(), 7);
  EXPECT_TRUE(term.wait_for_row(1, "bereit[abc]")) << term.describe();
}

TEST(PtyTerminal, LargeInputIsDeliveredWhole) {
  // Far more than the pty's input buffer: send must keep pumping.
  PtyTerminal term("/bin/sh", shell("stty raw -echo; printf 'bereit'; "
                                    "dd bs=1 count=100000 2>/dev/null | wc -c; sleep 30"));
  ASSERT_TRUE(term.wait_for_text("bereit"));
  term.send(std::string(100000, 'x'));
  EXPECT_TRUE(term.wait_for_text("100000")) << term.describe();
}

TEST(PtyTerminal, SignalAndResize) {
  PtyTerminal term("/bin/sh", shell("trap 'stty size' WINCH; printf 'bereit'; "
                                    "while :; do sleep 0.05; done"));
  ASSERT_TRUE(term.wait_for_text("bereit"));
  term.resize(30, 100);
  EXPECT_TRUE(term.wait_for_text("30 100")) << term.describe();
  EXPECT_EQ(term.rows(), 30);
  term.signal(SIGTERM);
  EXPECT_EQ(term.wait_exit(), 128 + SIGTERM);
}

TEST(PtyTerminal, EnvironmentAndStandardInput) {
  PtyTerminal::Options options =
      shell("printf '%s/%s/%s/' \"$TERM\" \"$COLORTERM\" \"$EXTRA\"; "
            "if [ -t 0 ]; then echo tty; else echo notty; fi; sleep 30");
  options.env = {{"EXTRA", "ja"}};
  options.colorterm = "";
  options.stdin_from_null = true;
  PtyTerminal term("/bin/sh", options);
  EXPECT_TRUE(term.wait_for_text("xterm-256color//ja/notty")) << term.describe();
}

TEST(PtyTerminal, TimesOutWhenTheScreenNeverShowsIt) {
  PtyTerminal term("/bin/sh", shell("printf 'nichts'; sleep 30"));
  EXPECT_FALSE(term.wait_for_text("etwas", 300ms));
  EXPECT_TRUE(term.contains("nichts"));
}

}  // namespace
}  // namespace tests
