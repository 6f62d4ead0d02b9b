// The real terminal face end to end: the probe programs in a pseudo-terminal,
// their picture read back through libvterm.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pty_terminal.h"
#include "terminal_handover.h"

namespace tests {
namespace {

const std::string kFirst = program_path("term_probe_first");

// A terminal taller than the picture, so the line below it stays visible
// after the program has ended.
PtyTerminal::Options tall() {
  PtyTerminal::Options options;
  options.rows = 30;
  return options;
}

void expect_picture(const PtyTerminal& term) {
  EXPECT_TRUE(term.row_text(1).starts_with("╔═╗║╚╝┌─┐│└┘├┤╠╣")) << term.describe();
  EXPECT_TRUE(term.row_text(2).starts_with("█▀▄░▒▓■  äöüÄÖÜß")) << term.describe();
}

void expect_restored(const PtyTerminal& term) {
  EXPECT_TRUE(term.cursor_visible());
  EXPECT_FALSE(term.alternate_screen());
  auto settings = term.settings();
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->c_lflag & ICANON);
  EXPECT_TRUE(settings->c_lflag & ECHO);
  EXPECT_TRUE(settings->c_lflag & ISIG);
  EXPECT_TRUE(settings->c_oflag & OPOST);
}

TEST(TerminalFace, ShowsGlyphsAndExactColours) {
  PtyTerminal term(kFirst);
  ASSERT_TRUE(term.wait_for_row(7, "bereit")) << term.describe();
  expect_picture(term);
  struct Expected {
    int row, column;
    std::uint32_t fg, bg;
  };
  for (const Expected& e : std::vector<Expected>{{1, 1, 0xFFFFFF, 0x0000AA},
                                                 {2, 1, 0xFFFF55, 0x000000},
                                                 {2, 10, 0xAAAAAA, 0x000000},
                                                 {4, 1, 0xAA0000, 0x000000},
                                                 {4, 4, 0xAA5500, 0x000000},
                                                 {4, 7, 0x000000, 0xAA0000}}) {
    PtyCell cell = term.cell(e.row, e.column);
    EXPECT_EQ(cell.fg, e.fg) << "cell " << e.row << "," << e.column;
    EXPECT_EQ(cell.bg, e.bg) << "cell " << e.row << "," << e.column;
    EXPECT_FALSE(cell.fg_default || cell.bg_default);
  }
  EXPECT_FALSE(term.cursor_visible());
  EXPECT_FALSE(term.alternate_screen());
}

TEST(TerminalFace, BlinkingCellShowsBothPhases) {
  PtyTerminal term(kFirst);
  ASSERT_TRUE(term.wait_for_row(7, "bereit"));
  for (const char* phase : {"*", " ", "*"}) {
    EXPECT_TRUE(term.wait_for([phase](const PtyTerminal& t) {
      PtyCell cell = t.cell(5, 1);
      return cell.text == phase && cell.bg == 0x0000AA;
    })) << "phase '" << phase << "'\n" << term.describe();
  }
  // Drawn by the program itself, not by the terminal's blink attribute.
  EXPECT_FALSE(term.cell(5, 1).blink);
}

TEST(TerminalFace, PaletteChangeRecoloursTheCellsOfThatColour) {
  PtyTerminal term(kFirst);
  ASSERT_TRUE(term.wait_for_row(7, "bereit"));
  term.send("p");
  EXPECT_TRUE(term.wait_for([](const PtyTerminal& t) {
    return t.cell(4, 1).fg == 0xFFFFFF && t.cell(4, 7).bg == 0xFFFFFF;
  })) << term.describe();
  EXPECT_EQ(term.cell(4, 4).fg, 0xAA5500u);
  EXPECT_EQ(term.cell(2, 10).fg, 0xAAAAAAu);
}

TEST(TerminalFace, FallsBackTo256Colours) {
  PtyTerminal::Options options;
  options.colorterm = "";
  PtyTerminal term(kFirst, options);
  ASSERT_TRUE(term.wait_for_row(7, "bereit"));
  // libvterm's cube levels differ from xterm's, so check what was sent: brown
  // as the nearest of 256 (AF5F00) and no 24-bit colour at all.
  EXPECT_NE(term.output().find("\x1b[38;5;130m"), std::string::npos);
  EXPECT_NE(term.output().find("48;5;19m"), std::string::npos);
  EXPECT_EQ(term.output().find("38;2;"), std::string::npos);
}

TEST(TerminalFace, TakesTwentyFourBitColourWhereTheTerminalSaysSoItsWay) {
  PtyTerminal::Options options;
  options.term = "xterm";
  options.colorterm = "";
  options.env = {{"XTERM_VERSION", "XTerm(379)"}};
  PtyTerminal term(kFirst, options);
  ASSERT_TRUE(term.wait_for_row(7, "bereit"));
  EXPECT_EQ(term.cell(4, 4).fg, 0xAA5500u);
  EXPECT_NE(term.output().find("38;2;170;85;0"), std::string::npos);
}

// The variables that tell the colour depth, none of which ssh or su pass on.
const std::vector<std::string> kColourVariables = {
    "XTERM_VERSION", "VTE_VERSION", "KITTY_WINDOW_ID", "ALACRITTY_WINDOW_ID", "ALACRITTY_SOCKET",
    "KONSOLE_VERSION", "WT_SESSION", "WEZTERM_EXECUTABLE", "GHOSTTY_RESOURCES_DIR", "TERM_PROGRAM",
    "TMUX"};

// As over ssh: TERM=xterm and nothing else; the terminal itself says who it is.
TEST(TerminalFace, TakesTwentyFourBitColourFromATerminalThatSaysItIsXterm) {
  for (bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "answers XTerm(379)" : "answers as libvterm does");
    PtyTerminal::Options options = tall();
    options.term = "xterm";
    options.colorterm = "";
    options.unset_env = kColourVariables;
    if (answers) options.version_answer = "XTerm(379)";
    PtyTerminal term(kFirst, options);
    ASSERT_TRUE(term.wait_for_row(7, "bereit")) << term.describe();
    // Who it is and whether it speaks UTF-8, in one round trip.
    EXPECT_TRUE(term.output().starts_with("\x1b[>q\x1b[>c\x1b[6n\xc3\xa9\x1b[6n"));
    if (!answers) {
      // libvterm gives only its device attributes (0;100): 16 colours.
      EXPECT_EQ(term.output().find("38;2;"), std::string::npos);
      EXPECT_NE(term.output().find("33m"), std::string::npos);  // brown as ANSI colour 3
      continue;
    }
    EXPECT_NE(term.output().find("\x1b[38;2;170;85;0"), std::string::npos);
    EXPECT_EQ(term.cell(4, 4).fg, 0xAA5500u);
    // The next program of the chain draws with the same colours, unasked.
    const std::size_t first_part = term.output().size();
    term.send("x");
    ASSERT_TRUE(term.wait_for_row(20, "zweites sieht:")) << term.describe();
    EXPECT_NE(term.output().find("38;2;85;255;85", first_part), std::string::npos);
    EXPECT_EQ(term.output().find("\x1b[>q", first_part), std::string::npos);
    EXPECT_EQ(term.cell(20, 1).fg, 0x55FF55u);
  }
}

// The Linux console is not asked who it is; its palette holds the PC's
// colours while the program runs and is reset on every way out.
TEST(TerminalFace, LinuxConsoleGetsThePcPaletteUntilTheEnd) {
  constexpr std::string_view kPalette =
      "\x1b]P0000000\x1b]P1AA0000\x1b]P200AA00\x1b]P3AA5500"
      "\x1b]P40000AA\x1b]P5AA00AA\x1b]P600AAAA\x1b]P7AAAAAA"
      "\x1b]P8555555\x1b]P9FF5555\x1b]PA55FF55\x1b]PBFFFF55"
      "\x1b]PC5555FF\x1b]PDFF55FF\x1b]PE55FFFF\x1b]PFFFFFFF";
  constexpr std::string_view kReset = "\x1b]R";
  auto count = [](const std::string& text, std::string_view part) {
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
      ++n;
    }
    return n;
  };
  struct Case {
    const char* name;
    std::string typed;  // after "bereit"
    int status;
    int palettes;  // how often the palette is set: once per program
  };
  for (const Case& c : {Case{"hand-over, then the end", "xe", 0, 2},
                        Case{"Ctrl-C", std::string(keys::kCtrlC), 128 + SIGINT, 1},
                        Case{"crash", "!", 128 + SIGABRT, 1}}) {
    SCOPED_TRACE(c.name);
    PtyTerminal::Options options = tall();
    options.term = "linux";
    options.colorterm = "";
    options.unset_env = kColourVariables;
    PtyTerminal term(kFirst, options);
    ASSERT_TRUE(term.wait_for([&](const PtyTerminal& t) {
      return t.output().find("bereit") != std::string::npos;
    })) << term.describe();
    EXPECT_TRUE(term.output().starts_with("\x1b[6n\xc3\xa9\x1b[6n"));
    EXPECT_NE(term.output().find("\x1b[?25l\x1b[?7l" + std::string(kPalette)), std::string::npos);
    term.send(c.typed);
    EXPECT_EQ(term.wait_exit(), c.status);
    EXPECT_EQ(count(term.output(), kPalette), c.palettes);
    EXPECT_EQ(count(term.output(), kReset), 1);  // none between two programs
    EXPECT_TRUE(term.output().ends_with(kReset));
    expect_restored(term);
  }
}

// A suspension gives the console its own palette back; coming back sets the
// PC's again. (Without a shell's job control the stop itself is skipped.)
TEST(TerminalFace, LinuxConsolePaletteIsResetAroundASuspension) {
  PtyTerminal::Options options;
  options.term = "linux";
  options.colorterm = "";
  options.unset_env = kColourVariables;
  PtyTerminal term(kFirst, options);
  ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) {
    return t.output().find("bereit") != std::string::npos;
  }));
  const std::size_t before = term.output().size();
  term.signal(SIGTSTP);
  ASSERT_TRUE(term.wait_for([before](const PtyTerminal& t) {
    std::size_t reset = t.output().find("\x1b]R", before);
    return reset != std::string::npos &&
           t.output().find("\x1b]P3AA5500", reset) != std::string::npos;
  })) << "no reset and set again after SIGTSTP";
  const std::size_t after_stop = term.output().size();
  term.signal(SIGCONT);
  ASSERT_TRUE(term.wait_for([after_stop](const PtyTerminal& t) {
    return t.output().find("\x1b]P0000000", after_stop) != std::string::npos;
  })) << "no palette after SIGCONT";
  term.send("e");
  EXPECT_EQ(term.wait_exit(), 0);
  EXPECT_TRUE(term.output().ends_with("\x1b]R"));
}

TEST(TerminalFace, DecodesKeys) {
  PtyTerminal term(kFirst);
  ASSERT_TRUE(term.wait_for_row(7, "bereit"));
  term.send(std::string(keys::kUp) + std::string(keys::kDown) + std::string(keys::kDelete) +
            "ä" + "\x1bOH" + std::string(keys::kF10) + "€" + "\x1b[99~");
  ASSERT_TRUE(term.wait_for_row(10, "Tasten: 0 72 0 80 0 83 132 0 71 0 68 "))
      << term.describe();
  // A lone Esc, told apart from a sequence only by the pause after it.
  term.send(keys::kEsc);
  ASSERT_TRUE(term.wait_for_row(10, " 68 27 ")) << term.describe();
  term.send(std::string(keys::kBackspace) + "\r\tz");
  ASSERT_TRUE(term.wait_for_row(10, " 68 27 8 13 9 122 ")) << term.describe();
  // Alt+x, Alt+Backspace, st's bare CSI P for Delete, and a colour reply.
  term.send("\x1bx\x1b\x7f\x1b[P\x1b]11;rgb:0000/0000/0000\x1b\\y");
  EXPECT_TRUE(term.wait_for_row(10, " 122 0 45 0 14 0 83 121 ")) << term.describe();
}

TEST(TerminalFace, ScreenAndWaitingKeysSurviveStartProgram) {
  PtyTerminal term(kFirst, tall());
  ASSERT_TRUE(term.wait_for_row(7, "bereit"));
  // The first program reads a, b and x; c, d and Up wait for the second.
  term.send(std::string("abxcd") + std::string(keys::kUp));
  ASSERT_TRUE(term.wait_for_row(21, "zweites Tasten: 99 100 0 72")) << term.describe();
  EXPECT_TRUE(term.row_text(20).starts_with("zweites sieht: █▀▄░▒▓■ attr 31")) << term.describe();
  EXPECT_TRUE(term.row_text(10).starts_with("Tasten: 97 98 120 ")) << term.describe();
  expect_picture(term);
  EXPECT_EQ(term.cell(4, 4).fg, 0xAA5500u);
  EXPECT_FALSE(term.cursor_visible());
  // Still raw between and after the exec: nothing typed was echoed.
  EXPECT_EQ(term.contains("abxcd"), false);
  term.send("e");
  EXPECT_EQ(term.wait_exit(), 0);
  expect_restored(term);
  expect_picture(term);
  EXPECT_EQ(term.cursor_row(), 15);  // where the second program's cursor stood
  EXPECT_EQ(term.cursor_column(), 1);
}

TEST(TerminalFace, UndecodedInputSurvivesStartProgram) {
  PtyTerminal term(kFirst, tall());
  ASSERT_TRUE(term.wait_for_row(7, "bereit"));
  // The first program reads the Esc together with the x, but cannot tell it
  // from the start of a sequence yet: the bytes go along undecoded, and the
  // second program's own wait makes them the Esc key.
  term.send("x" + std::string(keys::kEsc));
  ASSERT_TRUE(term.wait_for_row(21, "zweites Tasten: 27")) << term.describe();
  term.send("e");
  EXPECT_EQ(term.wait_exit(), 0);
}

// What the first program opened without close-on-exec (as the sound
// libraries do) stays behind; only the hand-over reaches the next program,
// and that closes it.
TEST(TerminalFace, NothingButTheHandOverCrossesTheExec) {
  PtyTerminal term(kFirst, tall());
  ASSERT_TRUE(term.wait_for_row(7, "bereit"));
  term.send("ox");
  ASSERT_TRUE(term.wait_for_row(20, "zweites sieht:")) << term.describe();
  const std::string proc = "/proc/" + std::to_string(term.pid());
  ASSERT_EQ(std::filesystem::read_symlink(proc + "/exe"), program_path("term_probe_second"));
  std::vector<std::string> open;
  for (const auto& entry : std::filesystem::directory_iterator(proc + "/fd")) {
    std::error_code gone;
    const std::string target = std::filesystem::read_symlink(entry.path(), gone).string();
    if (!gone) open.push_back(entry.path().filename().string() + " " + target);
  }
  for (const std::string& fd : open) {
    EXPECT_EQ(fd.find(term.home() + "/offen"), std::string::npos) << fd;
    EXPECT_EQ(fd.find("quobble-handover"), std::string::npos) << fd;
  }
  EXPECT_TRUE(std::filesystem::exists(term.home() + "/offen"));  // the first did open it
  term.send("e");
  EXPECT_EQ(term.wait_exit(), 0);
}

// A forged hand-over that keeps line input, echo and the signal keys but
// turns output processing off and takes Ctrl-C away: the end of the chain
// leaves the terminal as the terminal had it.
TEST(TerminalFace, AForgedHandOverCannotChangeTheTerminalsOwnSettings) {
  platform::Handover forged;
  termios settings{};
  settings.c_lflag = ICANON | ECHO | ISIG;
  settings.c_cflag = CS5 | PARENB;
  forged.original_termios = settings;
  const int fd = platform::write_handover_file(platform::encode_handover(forged));
  ASSERT_GT(fd, 2);
  PtyTerminal::Options options = tall();
  options.env = {{platform::kHandoverVariable, std::to_string(fd)}};
  PtyTerminal term(program_path("term_probe_second"), options);
  ::close(fd);
  const std::optional<termios> before = term.settings();
  ASSERT_TRUE(before);
  ASSERT_TRUE(term.wait_for_row(20, "zweites sieht:")) << term.describe();
  term.send("e");
  EXPECT_EQ(term.wait_exit(), 0);
  expect_restored(term);
  const std::optional<termios> after = term.settings();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->c_oflag, before->c_oflag);
  EXPECT_EQ(after->c_cflag, before->c_cflag);
  EXPECT_EQ(after->c_cc[VINTR], before->c_cc[VINTR]);
  EXPECT_EQ(after->c_cc[VINTR], '\x03');
}

TEST(TerminalFace, MissingProgramStopsWithItsName) {
  // A program of that name in the working directory is not one of ours.
  char directory_template[] = "/tmp/term_probe_cwdXXXXXX";
  ASSERT_NE(::mkdtemp(directory_template), nullptr);
  const std::string directory = directory_template;
  const std::string planted = directory + "/term_probe_missing";
  {
    std::ofstream script(planted);
    script << "#!/bin/sh\necho GEPFLANZT\nsleep 5\n";
  }
  ASSERT_EQ(::chmod(planted.c_str(), 0755), 0);
  PtyTerminal::Options options = tall();
  options.working_directory = directory;
  PtyTerminal term(kFirst, options);
  ASSERT_TRUE(term.wait_for_row(7, "bereit"));
  term.send("m");
  EXPECT_EQ(term.wait_exit(), 1);
  // At the start of the row after the one empty row below the picture (its
  // lowest drawn row is 10), whatever cell the console's cursor was on.
  EXPECT_TRUE(term.row_text(12).starts_with(
      "term_probe_first: Das Programm term_probe_missing fehlt: /"))
      << term.describe();
  EXPECT_TRUE(term.row_text(10).starts_with("Tasten: 109 ")) << term.describe();
  EXPECT_EQ(term.row_text(11), std::string(80, ' ')) << term.describe();
  EXPECT_FALSE(term.contains("GEPFLANZT")) << term.describe();
  expect_restored(term);
  ::unlink(planted.c_str());
  ::rmdir(directory.c_str());
}

TEST(TerminalFace, FaultyMusicStopsWithItsMessage) {
  PtyTerminal term(kFirst, tall());
  ASSERT_TRUE(term.wait_for_row(7, "bereit"));
  term.send("f");
  EXPECT_EQ(term.wait_exit(), 1);
  EXPECT_TRUE(term.contains("term_probe_first: ")) << term.describe();
  expect_restored(term);
  expect_picture(term);
}

TEST(TerminalFace, SignalsRestoreTheTerminal) {
  struct Case {
    const char* name;
    int signal_number;
    std::string_view typed;  // what brings the signal; empty: sent by kill
    bool cursor_known;       // the console's cursor at (7, 7) is on the terminal
  };
  // The crash comes before the frame of its key can be shown.
  for (const Case& c : {Case{"Ctrl-C", SIGINT, keys::kCtrlC, true},
                        Case{"SIGTERM", SIGTERM, {}, true}, Case{"SIGHUP", SIGHUP, {}, true},
                        Case{"crash", SIGABRT, "!", false}}) {
    SCOPED_TRACE(c.name);
    PtyTerminal term(kFirst, tall());
    ASSERT_TRUE(term.wait_for_row(7, "bereit"));
    if (!c.typed.empty()) {
      term.send(c.typed);
    } else {
      term.signal(c.signal_number);
    }
    EXPECT_EQ(term.wait_exit(), 128 + c.signal_number);
    expect_restored(term);
    expect_picture(term);
    if (c.cursor_known) {
      EXPECT_EQ(term.cursor_row(), 7);
      EXPECT_EQ(term.cursor_column(), 7);
    }
    EXPECT_TRUE(term.cell(1, 1).bg == 0x0000AA);  // the colours of the picture stay
    EXPECT_EQ(term.output().find('\x18'), std::string::npos);  // a cancel some terminals draw
  }
}

// Every other signal whose default action ends the program (a CPU-time
// limit sends SIGXCPU, a closed pipe SIGPIPE, ...) restores the terminal
// before it dies of it too.
TEST(TerminalFace, EveryEndingSignalRestoresTheTerminal) {
  for (int signal_number :
       {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGTRAP, SIGSYS, SIGSTKFLT, SIGPWR,
        SIGPIPE, SIGXFSZ, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(::strsignal(signal_number));
    PtyTerminal term(kFirst, tall());
    ASSERT_TRUE(term.wait_for_row(7, "bereit"));
    term.signal(signal_number);
    EXPECT_EQ(term.wait_exit(), 128 + signal_number);
    expect_restored(term);
    expect_picture(term);
    EXPECT_EQ(term.cursor_row(), 7);
    EXPECT_EQ(term.cursor_column(), 7);
  }
}

// A signal the parent ignores ends nothing, as without the program's own
// handlers.
TEST(TerminalFace, SignalsTheParentIgnoresStayIgnored) {
  PtyTerminal::Options options = tall();
  options.args = {"-c", "trap '' PIPE USR1; exec " + kFirst};
  PtyTerminal term("/bin/sh", options);
  ASSERT_TRUE(term.wait_for_row(7, "bereit")) << term.describe();
  term.signal(SIGPIPE);
  term.signal(SIGUSR1);
  term.send("a");
  ASSERT_TRUE(term.wait_for_row(10, "Tasten: 97 ")) << term.describe();
  term.send("e");
  EXPECT_EQ(term.wait_exit(), 0);
  expect_restored(term);
}

// A closed window whose hangup signal never reaches the program (its shell
// went first): the failing reads and writes must end it, not keep it
// spinning on a terminal that is gone.
TEST(TerminalFace, ClosedTerminalEndsTheProgramWithoutAHangupSignal) {
  PtyTerminal::Options options;
  options.controlling_terminal = false;
  PtyTerminal term(kFirst, options);
  ASSERT_TRUE(term.wait_for_row(7, "bereit")) << term.describe();
  term.hang_up();
  EXPECT_EQ(term.wait_exit(), 128 + SIGHUP);
}

TEST(TerminalFace, SmallTerminalShowsAMessageUntilItGrows) {
  PtyTerminal term(kFirst);
  ASSERT_TRUE(term.wait_for_row(7, "bereit"));
  term.resize(20, 70);
  ASSERT_TRUE(term.wait_for_text("zu klein")) << term.describe();
  EXPECT_TRUE(term.contains("70 × 20"));
  EXPECT_FALSE(term.contains("bereit"));
  term.send("q");  // keys still work while the picture is hidden
  term.resize(25, 80);
  ASSERT_TRUE(term.wait_for_row(7, "bereit")) << term.describe();
  expect_picture(term);
  EXPECT_TRUE(term.wait_for_row(10, "Tasten: 113 ")) << term.describe();
  EXPECT_FALSE(term.contains("zu klein"));
}

// Without a sound device, or without the sound library at all (a file of
// that name that is no library comes first in the search path), the run is
// silent and the beep rings the terminal's bell.
TEST(TerminalFace, BeepWithoutSoundDeviceRingsTheBell) {
  const std::string no_library = ::testing::TempDir() + "quobble_no_sound_library";
  std::filesystem::create_directories(no_library);
  std::ofstream(no_library + "/libSDL2-2.0.so.0").flush();
  for (const auto& env : std::vector<std::pair<std::string, std::string>>{
           {"SDL_AUDIODRIVER", "quobble-none"}, {"LD_LIBRARY_PATH", no_library}}) {
    PtyTerminal::Options options;
    options.env = {env};
    PtyTerminal term(kFirst, options);
    ASSERT_TRUE(term.wait_for_row(7, "bereit")) << env.first;
    term.send("b");
    EXPECT_TRUE(term.wait_for([](const PtyTerminal& t) { return t.bell_count() == 1; }))
        << env.first;
    term.send("e");
    EXPECT_EQ(term.wait_exit(), 0) << env.first;
  }
  std::filesystem::remove_all(no_library);
}

// The signal handlers write to the terminal, so they must run on the main
// thread, which holds them back while it writes a frame: the sound device's
// threads block every handled signal.
TEST(TerminalFace, SoundThreadsLeaveTheSignalsToTheMainThread) {
  PtyTerminal::Options options;
  options.env = {{"SDL_AUDIODRIVER", "dummy"}};
  PtyTerminal term(kFirst, options);
  ASSERT_TRUE(term.wait_for_row(7, "bereit"));
  const std::string tasks = "/proc/" + std::to_string(term.pid()) + "/task";
  // The device starts after the first picture: wait for its thread.
  term.wait_for(
      [&](const PtyTerminal&) {
        return std::distance(std::filesystem::directory_iterator(tasks),
                             std::filesystem::directory_iterator{}) > 1;
      },
      5s);
  int threads = 0;
  for (const auto& task : std::filesystem::directory_iterator(tasks)) {
    if (task.path().filename() == std::to_string(term.pid())) continue;
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line) && !line.starts_with("SigBlk:")) {
    }
    const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGPIPE, SIGTSTP, SIGCONT,
                    SIGWINCH}) {
      EXPECT_TRUE(blocked & (1ULL << (sig - 1))) << "signal " << sig << " in " << task.path();
    }
    ++threads;
  }
  if (threads == 0) GTEST_SKIP() << "no sound device thread here";
}

TEST(TerminalFace, RefusesToRunWithoutATerminal) {
  for (bool stdin_null : {true, false}) {
    PtyTerminal::Options options;
    options.stdin_from_null = stdin_null;
    options.stdout_to_null = !stdin_null;
    PtyTerminal term(kFirst, options);
    EXPECT_EQ(term.wait_exit(), 2);
    EXPECT_TRUE(term.contains("Terminal")) << term.describe();
    EXPECT_FALSE(term.contains("bereit"));
  }
}

// An 80x24 window (the usual default), or 80x25 with tmux's status line:
// the program stands still with a message until the window is large enough.
TEST(TerminalFace, StartsHeldInASmallWindowAndCarriesOnWhenEnlarged) {
  PtyTerminal::Options options;
  options.rows = 24;
  options.unset_env = {"TMUX"};
  const auto started = std::chrono::steady_clock::now();
  PtyTerminal term(kFirst, options);
  ASSERT_TRUE(term.wait_for_text("zu klein")) << term.describe();
  EXPECT_TRUE(term.contains("80 × 24")) << term.describe();
  EXPECT_TRUE(term.contains("mindestens 80 × 25")) << term.describe();
  EXPECT_TRUE(term.row_text(4).starts_with("Strg+C beendet das Programm.")) << term.describe();
  EXPECT_FALSE(term.contains("tmux")) << term.describe();  // only inside tmux
  EXPECT_NE(term.output().find("\x1b[8;25;80t"), std::string::npos);  // asked once to resize
  term.send("a");  // waits in the terminal meanwhile
  // Two seconds held: the program's clock must not count them.
  term.wait_for([](const PtyTerminal&) { return false; }, 2s);
  EXPECT_FALSE(term.contains("bereit"));
  term.resize(25, 80);
  ASSERT_TRUE(term.wait_for_row(7, "bereit")) << term.describe();
  expect_picture(term);
  ASSERT_TRUE(term.wait_for_row(10, "Tasten: 97 ")) << term.describe();
  term.send("c");
  ASSERT_TRUE(term.wait_for_row(11, "Zeit: ")) << term.describe();
  const std::chrono::duration<double> lived = std::chrono::steady_clock::now() - started;
  EXPECT_LT(std::stod(term.row_text(11).substr(6)), lived.count() - 1.5) << term.describe();
}

// Inside tmux the message says that its status line counts; Ctrl-C ends
// the held program as the message says.
TEST(TerminalFace, CtrlCEndsAHeldProgram) {
  PtyTerminal::Options options;
  options.rows = 24;
  options.env = {{"TMUX", "/tmp/tmux-1000/default,4242,0"}};
  PtyTerminal term(kFirst, options);
  ASSERT_TRUE(term.wait_for_text("zu klein")) << term.describe();
  EXPECT_TRUE(term.row_text(5).starts_with("(In tmux zählt die Statuszeile mit.)"))
      << term.describe();
  EXPECT_TRUE(term.contains("Strg+C beendet das Programm.")) << term.describe();
  term.send(keys::kCtrlC);
  EXPECT_EQ(term.wait_exit(), 128 + SIGINT);
  expect_restored(term);
  EXPECT_EQ(term.cursor_row(), 6) << term.describe();  // below the message
}

// After the end the last picture stays cell for cell, its blinking cells in
// their visible phase and marked blinking, and the cursor shown again where
// the console's cursor stood.
TEST(TerminalFace, EndLeavesTheLastPictureInPlace) {
  for (int run = 0; run < 3; ++run) {  // whatever the blink phase at the end
    PtyTerminal term(kFirst);
    ASSERT_TRUE(term.wait_for_row(7, "bereit"));
    term.send("e");
    EXPECT_EQ(term.wait_exit(), 0);
    expect_restored(term);
    expect_picture(term);
    EXPECT_TRUE(term.row_text(7).starts_with("bereit")) << term.describe();
    EXPECT_EQ(term.cursor_row(), 15);
    EXPECT_EQ(term.cursor_column(), 1);
    EXPECT_EQ(term.cell(5, 1).text, "*") << term.describe();
    EXPECT_TRUE(term.cell(5, 1).blink);
    EXPECT_FALSE(term.cell(7, 1).blink);
    // The way out: every setting undone, the cursor to its place, nothing a
    // terminal could draw.
    EXPECT_TRUE(term.output().ends_with("\x1b[0m\x1b[r\x1b[?2026l\x1b[?7h\x1b[?25h\x1b[15;1H"))
        << testing::PrintToString(term.output().substr(term.output().size() - 60));
    EXPECT_EQ(term.output().find('\x18'), std::string::npos);
  }
}

TEST(TerminalFace, RefusesTerminalsThatCannotShowTheScreen) {
  {
    PtyTerminal::Options options;
    options.term = "dumb";
    PtyTerminal term(kFirst, options);
    EXPECT_EQ(term.wait_exit(), 2);
    EXPECT_TRUE(term.contains("TERM=dumb")) << term.describe();
    EXPECT_EQ(term.output().find('\x1b'), std::string::npos);  // untouched
    EXPECT_EQ(term.cursor_row(), 2);  // one line
  }
  {
    PtyTerminal::Options options;
    options.utf8 = false;
    PtyTerminal term(kFirst, options);
    EXPECT_EQ(term.wait_exit(), 2);
    EXPECT_TRUE(term.row_text(1).starts_with("term_probe_first: Das Terminal kann kein UTF-8 zeigen."))
        << term.describe();
    EXPECT_EQ(term.cursor_row(), 2);
    expect_restored(term);
  }
}

TEST(TerminalFace, TheLocaleDoesNotDecideAboutUtf8) {
  PtyTerminal::Options options;
  options.env = {{"LANG", "C"}, {"LC_ALL", "C"}};
  PtyTerminal term(kFirst, options);
  ASSERT_TRUE(term.wait_for_row(7, "bereit")) << term.describe();
  expect_picture(term);
}

// A terminal that stops reading (a stalled link, a paused pane) must not
// keep the signals out.
TEST(TerminalFace, SigtermEndsTheProgramWhileTheTerminalDoesNotRead) {
  PtyTerminal term(kFirst);
  ASSERT_TRUE(term.wait_for_row(7, "bereit"));
  term.send("v");
  ASSERT_TRUE(term.wait_for_row(12, "aaaa")) << term.describe();
  std::this_thread::sleep_for(2s);  // the output backs up meanwhile
  const auto start = std::chrono::steady_clock::now();
  term.signal(SIGTERM);
  EXPECT_EQ(term.wait_exit_unread(5s), 128 + SIGTERM);
  RecordProperty("signal_to_exit_ms",
                 std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count()));
  auto settings = term.settings();
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->c_lflag & ICANON);
}

// Keys that the program does not read fill its queue and the face's; a
// clock loop behind them still sleeps between ticks and ends on time.
TEST(TerminalFace, AClockLoopSleepsBehindAFullKeyQueue) {
  PtyTerminal term(kFirst);
  ASSERT_TRUE(term.wait_for_row(7, "bereit"));
  term.send("s");
  // More than both queues hold (8192 keys each); the rest waits in the pty.
  term.send(std::string(20'000, 'k'));
  ASSERT_TRUE(term.wait_for_row(13, "Schlaf")) << term.describe();
  double wall = 0, cpu = 0;
  ASSERT_EQ(std::sscanf(term.row_text(13).c_str(), "Schlaf %lf s, CPU %lf s", &wall, &cpu), 2)
      << term.row_text(13);
  EXPECT_GE(wall, 2.0 - 1 / 18.2);
  EXPECT_LT(wall, 4.0);
  EXPECT_LT(cpu, 0.2 * wall) << "the loop spun: " << term.row_text(13);
  RecordProperty("cpu_share_percent", std::to_string(cpu / wall * 100));
}

std::size_t peak_memory_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stoul(line.substr(6));
  }
  return 0;
}

// A flood of keys is kept within bounds, and flushes drop what waits: none
// of the flood reaches the program's next read.
TEST(TerminalFace, KeyFloodStaysBoundedAndAFlushEndsIt) {
  std::string flood;
  for (int i = 0; i < 50 * 1024 * 1024 / 16; ++i) flood += "Flutwelle Tast\r ";
  PtyTerminal term(kFirst);
  ASSERT_TRUE(term.wait_for_row(7, "bereit"));
  term.send("w");
  term.send(flood);  // returns once the terminal has taken all of it
  // Only now the marker, again and again: a flush may drop one that came
  // while flood keys still waited, but once the flood is used up one is read.
  bool quiet = false;
  for (auto deadline = std::chrono::steady_clock::now() + 60s;
       !quiet && std::chrono::steady_clock::now() < deadline;) {
    term.send("~");
    quiet = term.wait_for_row(12, "ruhig", 200ms);
  }
  ASSERT_TRUE(quiet) << term.describe();
  const std::size_t peak_kib = peak_memory_kib(term.pid());
  RecordProperty("peak_memory_kib", std::to_string(peak_kib));
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's own memory would count
  EXPECT_LT(peak_kib, 20u * 1024);
#endif
  // After w the program reads nothing but markers sent after the one it
  // stopped at, then the z.
  term.send("z");
  ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) {
    return t.row_text(10).find(" 122 ") != std::string::npos;
  }, 10s)) << term.describe();
  std::string after_w = term.row_text(10);
  ASSERT_TRUE(after_w.starts_with("Tasten: 119 ")) << term.describe();
  after_w = after_w.substr(std::string_view("Tasten: 119 ").size());
  while (after_w.starts_with("126 ")) after_w.erase(0, 4);
  EXPECT_TRUE(after_w.starts_with("122 ")) << term.describe();
  EXPECT_EQ(after_w.find_first_not_of(' ', 4), std::string::npos) << term.describe();
}

}  // namespace
}  // namespace tests

namespace tests {
namespace {

// Suspension needs a shell with job control around the program.
TEST(TerminalFace, CtrlZSuspendsAndFgBringsThePictureBack) {
  PtyTerminal::Options options;
  options.args = {"--norc", "--noprofile", "-i"};
  options.env = {{"PS1", "$ "}};
  PtyTerminal term("/bin/bash", options);
  ASSERT_TRUE(term.wait_for_text("$ ")) << term.describe();
  term.send(kFirst + "\r");
  ASSERT_TRUE(term.wait_for_row(7, "bereit")) << term.describe();
  term.send("a");
  ASSERT_TRUE(term.wait_for_row(10, "Tasten: 97 ")) << term.describe();
  term.send("\x1a");  // Ctrl-Z
  // The shell takes over (its line editor sets its own terminal modes).
  ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) {
    return t.cursor_visible() && t.contains("Stopped") &&
           t.row_text(t.cursor_row()).starts_with("$ ");
  })) << term.describe();
  term.send("fg\r");
  ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) {
    return !t.cursor_visible() && t.row_text(7).starts_with("bereit") &&
           t.row_text(10).starts_with("Tasten: 97 ") && !t.contains("$ ");
  })) << term.describe();
  expect_picture(term);
  term.send("b");
  EXPECT_TRUE(term.wait_for_row(10, "Tasten: 97 98 ")) << term.describe();
  EXPECT_FALSE(term.contains("fg")) << term.describe();
}

// An interactive shell in the pty that has started the first probe program.
PtyTerminal::Options shell_options(int rows = 25) {
  PtyTerminal::Options options;
  options.rows = rows;
  options.args = {"--norc", "--noprofile", "-i"};
  options.env = {{"PS1", "$ "}};
  return options;
}

bool row_starts_with(const PtyTerminal& t, std::string_view text) {
  for (int row = 1; row <= t.rows(); ++row) {
    if (t.row_text(row).starts_with(text)) return true;
  }
  return false;
}

// The shell's prompt where the cursor stands: the shell reads again.
bool shell_prompts(const PtyTerminal& t) {
  return t.cursor_visible() && t.row_text(t.cursor_row()).starts_with("$ ");
}

// Typed as a person types: 25 keys a second.
void type_slowly(PtyTerminal& term, std::string_view text) {
  for (char key : text) {
    term.send(std::string_view(&key, 1));
    term.pump(40ms);
  }
}

// A key typed once the program has gone reaches the shell, and what went
// before it did not: the shell runs only the second line.
void expect_only_the_later_line_reaches_the_shell(PtyTerminal& term) {
  ASSERT_TRUE(term.wait_for(shell_prompts)) << term.describe();
  term.wait_for([](const PtyTerminal&) { return false; }, 1s);
  term.send("echo DA''NACH\r");
  ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) { return row_starts_with(t, "DANACH"); }))
      << term.describe();
  EXPECT_FALSE(row_starts_with(term, "HALLO")) << term.describe();
  EXPECT_FALSE(term.contains("HAL''LO")) << term.describe();  // nor echoed anywhere
  EXPECT_FALSE(term.contains("not found")) << term.describe();
}

// The user is still typing a line for the program when its closing key
// ends it: the rest of the line, Enter included, must not run in the shell.
TEST(TerminalFace, TypingAfterTheClosingKeyNeverReachesTheShell) {
  PtyTerminal term("/bin/bash", shell_options());
  ASSERT_TRUE(term.wait_for_text("$ ")) << term.describe();
  term.send(kFirst + "\r");
  ASSERT_TRUE(term.wait_for_row(7, "bereit")) << term.describe();
  term.send("e");
  type_slowly(term, "echo HAL''LO\r");
  const auto typed = std::chrono::steady_clock::now();
  ASSERT_TRUE(term.wait_for(shell_prompts)) << term.describe();
  RecordProperty("end_after_last_key_ms",
                 std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - typed)
                                    .count()));
  EXPECT_EQ(term.cursor_row(), 15) << term.describe();  // the prompt where the program left it
  expect_only_the_later_line_reaches_the_shell(term);
}

// The process the shell started for `shell` (its only child), or -1.
pid_t child_of(pid_t shell) {
  const std::string path =
      "/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell) + "/children";
  std::ifstream children(path);
  pid_t child = -1;
  children >> child;
  return child;
}

// Keys typed while the program is held (its window too small) wait unread in
// the terminal; a signal that ends it drops them with it.
TEST(TerminalFace, KeysWaitingAtASignalNeverReachTheShell) {
  PtyTerminal term("/bin/bash", shell_options(24));
  ASSERT_TRUE(term.wait_for_text("$ ")) << term.describe();
  term.send(kFirst + "\r");
  ASSERT_TRUE(term.wait_for_text("zu klein")) << term.describe();
  const pid_t program = child_of(term.pid());
  ASSERT_GT(program, 0);
  term.send("echo HAL''LO\r");
  ::kill(program, SIGTERM);
  ASSERT_TRUE(term.wait_for([program](const PtyTerminal&) {
    return !std::filesystem::exists("/proc/" + std::to_string(program));
  })) << term.describe();
  expect_only_the_later_line_reaches_the_shell(term);
}

}  // namespace
}  // namespace tests
