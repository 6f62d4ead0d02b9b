// The real fake-DOS program in a pseudo-terminal: the boot with Esc through
// the memory count, VER and EXIT at the prompt, read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pty_terminal.h"
#include "scratch_install.h"

namespace tests {
namespace {

constexpr std::uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kLightGrey = 0xAAAAAA,
                        kLightCyan = 0x55FFFF;

TEST(QuobbleBoot, EscThroughTheCountThenVerAndExit) {
  PtyTerminal::Options options;
  options.env = {{"SDL_AUDIODRIVER", "dummy"}};
  PtyTerminal term(program_path("quobble"), options);

  ASSERT_TRUE(term.wait_for_row(2, "┤Quobble-DOS├")) << term.describe();
  EXPECT_EQ(term.cell(2, 6).fg, kLightCyan);
  EXPECT_EQ(term.cell(1, 1).bg, kBlue);

  ASSERT_TRUE(term.wait_for_row(11, "Press <ESC> to bypass MEMORY test", 60s)) << term.describe();
  term.send(keys::kEsc);
  // The rest of the count runs through at once to its top, and the screen
  // shows that for two seconds. Without Esc the count would need another
  // twelve seconds.
  ASSERT_TRUE(term.wait_for(
      [](const PtyTerminal& t) {
        return t.row_text(9).find(" 3968 KB OK") != std::string::npos &&
               t.row_text(11).find("Press <LED> If you want to run SETUP/EXTD-SET") !=
                   std::string::npos;
      },
      8s))
      << term.describe();

  // The boot ends with the hint lines and the first prompt on row 23.
  ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) {
    return t.row_text(23).find("C:\\>█") != std::string::npos;
  })) << term.describe();
  EXPECT_NE(term.row_text(20).find("Type QUOBBLE to start Mister Quobble. Otherwise: EXIT"),
            std::string::npos)
      << term.describe();
  EXPECT_NE(term.row_text(3).find("│A20-Behandlungsroutine Nr. 1."), std::string::npos) << term.describe();
  EXPECT_EQ(term.cell(23, 7).fg, kLightGrey);

  term.send("ver\r");
  // The echo and the three answer lines scroll the area up by four rows.
  ASSERT_TRUE(term.wait_for_row(21, "QUOBBLE-DOS Version 1.00")) << term.describe();
  EXPECT_NE(term.row_text(19).find("C:\\>ver "), std::string::npos) << term.describe();
  ASSERT_TRUE(term.wait_for_row(23, "C:\\>█")) << term.describe();

  term.send("  exit\r");
  EXPECT_EQ(term.wait_exit(), 0) << term.describe();
  // The whole screen is black and empty at the end.
  for (int row : {1, 2, 12, 23, 25}) {
    EXPECT_EQ(term.row_text(row), std::string(80, ' ')) << row << "\n" << term.describe();
    EXPECT_EQ(term.cell(row, 40).bg, kBlack) << row;
  }
}

// quobble alone in a folder, without the gag program beside it, at its
// prompt after a short boot.
struct QuobbleAlone {
  // `folder`: a folder of that name inside the scratch folder holds it.
  explicit QuobbleAlone(int rows, const std::string& folder = "")
      : term(copied(folder), [rows] {
          PtyTerminal::Options options;
          options.rows = rows;
          options.env = {{"SDL_AUDIODRIVER", "dummy"}};
          return options;
        }()) {}
  std::string copied(const std::string& folder) {
    directory = folder.empty() ? alone.path() : alone.path() + "/" + folder;
    std::filesystem::create_directories(directory);
    std::filesystem::copy_file(program_path("quobble"), directory + "/quobble");
    return directory + "/quobble";
  }
  void boot_to_prompt() {
    ASSERT_TRUE(term.wait_for_row(11, "Press <ESC> to bypass MEMORY test", 60s)) << term.describe();
    term.send(keys::kEsc);
    ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) {
      return t.row_text(23).find("C:\\>█") != std::string::npos;
    })) << term.describe();
  }
  std::string message() const {
    return "quobble: Das Programm auftakt fehlt: " + directory + "/auftakt";
  }

  ScratchDirectory alone{"qb"};
  std::string directory;
  PtyTerminal term;
};

// Typing QUOBBLE stops it with a message on one line below the picture,
// which the message neither covers nor scrolls.
TEST(QuobbleBoot, MissingGagProgramStopsWithOneLineBelowThePicture) {
  QuobbleAlone quobble(30);  // room below the picture, so nothing need scroll
  PtyTerminal& term = quobble.term;
  ASSERT_NO_FATAL_FAILURE(quobble.boot_to_prompt());
  term.send("quobble\r");
  EXPECT_EQ(term.wait_exit(), 1) << term.describe();
  const std::string message = quobble.message();
  ASSERT_LE(message.size(), 80u);
  EXPECT_EQ(term.row_text(25), message + std::string(80 - message.size(), ' ')) << term.describe();
  EXPECT_EQ(term.row_text(26), std::string(80, ' ')) << term.describe();
  EXPECT_NE(term.row_text(2).find("┤Quobble-DOS├"), std::string::npos) << term.describe();
  EXPECT_EQ(term.cell(24, 1).bg, kBlue) << term.describe();
}

// The text of the window's columns 7-74 on `row`, without trailing blanks.
std::string window_text(const PtyTerminal& term, int row) {
  std::string text;
  for (int column = 7; column <= 74; ++column) text += term.cell(row, column).text;
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// On a terminal of the screen's own size there is no row to spare below the
// picture: the message goes into the window as the prompt's next output (a
// long one over rows of the window that are empty), and the cursor waits on
// the empty bottom row, where the shell's prompt scrolls nothing.
TEST(QuobbleBoot, MissingGagProgramOnAFullTerminalKeepsThePicture) {
  const std::string frame_bottom = "     └" + [] {
    std::string line;
    for (int i = 0; i < 68; ++i) line += "─";
    return line;
  }() + "┘     ";
  for (const std::string folder : {"", "ein-recht-langer-ordnername-fuer-zwei-zeilen-im-fenster"}) {
    SCOPED_TRACE(folder);
    QuobbleAlone quobble(25, folder);
    PtyTerminal& term = quobble.term;
    ASSERT_NO_FATAL_FAILURE(quobble.boot_to_prompt());
    ASSERT_EQ(term.row_text(24), frame_bottom) << term.describe();
    term.send("quobble\r");
    EXPECT_EQ(term.wait_exit(), 1) << term.describe();
    EXPECT_EQ(term.row_text(24), frame_bottom) << term.describe();
    EXPECT_NE(term.row_text(2).find("┤Quobble-DOS├"), std::string::npos) << term.describe();
    EXPECT_NE(term.row_text(22).find("│C:\\>quobble "), std::string::npos) << term.describe();
    const std::string message = quobble.message();
    if (message.size() <= 68) {
      // Right below the command, as its answer.
      EXPECT_EQ(window_text(term, 23), message) << term.describe();
    } else {
      int first = 3;
      while (first < 23 && !window_text(term, first).starts_with("quobble: ")) ++first;
      std::string shown;
      for (int row = first; row < first + static_cast<int>(message.size() + 67) / 68; ++row) {
        shown += window_text(term, row);
      }
      EXPECT_EQ(shown, message) << term.describe();
    }
    EXPECT_EQ(term.row_text(25), std::string(80, ' ')) << term.describe();
    EXPECT_EQ(term.cursor_row(), 25) << term.describe();
    EXPECT_EQ(term.cursor_column(), 1) << term.describe();
  }
}

}  // namespace
}  // namespace tests
