#include "title_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "maker.h"
#include "plauder.h"
#include "plauder_test_kit.h"
#include "text.h"
#include "title_art.h"
#include "virtual_device.h"

namespace plauder {
namespace {

using platform::VirtualExit;

using platform::testing::draw;

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// Builds the full 80-cell row that a centred print should leave. Lengths come from text_length,
// since an umlaut is one cell but several bytes. For "." the column is 40, which gives 39 blanks,
// the dot and 40 blanks. An empty text gives a blank row before any column is computed.
std::string centred_row(std::string_view text) {
  if (text.empty()) return blanks(80);
  const std::size_t length = platform::text_length(text);
  const auto column = static_cast<std::size_t>(platform::centred_column(length));
  return blanks(column - 1) + std::string(text) + blanks(80 - (column - 1) - length);
}

int foreground(const platform::Screen& screen, int row, int column) {
  return screen.at(row, column).foreground();
}

class TitleScreen : public ::testing::Test {
 protected:
  // Scripts the first two draws: the title mode and the fact number.
  void script(int mode, int fact, std::vector<double> more = {}) {
    // The order must follow show_title_screen, which draws the mode, then the fact; values in
    // `more` go to whatever draws next, such as the cell colours of the build-in in mode 1.
    std::vector<double> draws{draw(mode, 3), draw(fact, 40)};
    draws.insert(draws.end(), more.begin(), more.end());
    dev.script_random(draws);
  }

  // Sets con and p for the assertions that follow the run, so neither may be used before it. The
  // result tells whether the program ended itself or hit the time limit.
  VirtualExit run(const std::function<void(Plauder&)>& body) {
    con = &rig.con();
    p = &rig.program();
    return platform::run_virtual([&] { body(*p); });
  }

  // The whole title screen; the animation ends with a key at 2 s.
  VirtualExit run_title_screen() {
    // Two seconds is well after the build-in, which takes 103 frames of 0.006 s, about 0.62 s, and
    // ends with a flush of the keys typed so far.
    dev.type_at(2, "k");
    return run([this](Plauder& pl) {
      show_title_screen(pl);
      key_after = pl.con.poll_key();
      pl.con.end_program();
    });
  }

  // The title screen until `seconds`, with no key (the animation runs on).
  VirtualExit run_title_until(double seconds) {
    dev.set_time_limit(seconds);
    return run([](Plauder& pl) { show_title_screen(pl); });
  }

  // A fresh device, console and chat for each test and each case; the
  // console and the chat are built once the device is scripted.
  platform::testing::Rig<Plauder> rig;
  // Refers into rig, so rig has to stay declared above it: members are initialised in declaration
  // order.
  platform::testing::WatchedDevice& dev = rig.dev;
  platform::Console* con = nullptr;
  Plauder* p = nullptr;
  // Starts as a text no poll returns, so an empty string afterwards proves that the poll was
  // reached and found no key.
  std::string key_after = "unset";
};

// Expected texts for one fact; number is 1-based, as in the random draw, so it belongs to
// kFacts[number - 1].
struct FactCase {
  int number;
  std::string line_1, line_2;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the case in failure
// messages.
void PrintTo(const FactCase& c, std::ostream* os) { *os << "fact " << c.number; }

class TitleFact : public TitleScreen, public ::testing::WithParamInterface<FactCase> {};

// The fact is printed before the logo is built, so 1.5 s without a key is enough. Mode 2 is as
// good as any other here, because the fact does not depend on it.
TEST_P(TitleFact, IsCentredOnRows24And25) {
  const FactCase& c = GetParam();
  script(2, c.number);
  EXPECT_EQ(run_title_until(1.5).kind, VirtualExit::Kind::time_limit);
  EXPECT_EQ(p->title.fact_line_1, c.line_1);
  EXPECT_EQ(p->title.fact_line_2, c.line_2);
  EXPECT_EQ(platform::row_text(*con, 24), centred_row(c.line_1));
  EXPECT_EQ(platform::row_text(*con, 25), centred_row(c.line_2));
  // Attribute 3 is cyan on black.
  EXPECT_EQ(con->attr_at(24, platform::centred_column(platform::text_length(c.line_1))), 3);
}

// The cases take in both ends of the range 1 to 40, an empty second line (9), a second line of one
// character (5) and an arrow outside the Latin letters (4).
INSTANTIATE_TEST_SUITE_P(
    Facts, TitleFact,
    ::testing::Values(
        FactCase{5, "Manchmal ist ein Punkt deplatziert", "."},
        FactCase{9, "Der Durchmesser der Erde am Äquator ist 12.756 km lang.", ""},
        FactCase{1, "Im rechtwinkligen Dreieck ist das Katethenquadrat genau so groß",
                 "wie das Hypothenusenquadrat. (Satz des Pythagoras)"},
        FactCase{4, "Geheime Funktion: Bei »BLOKIX III« kann mit der Taste BILD\u2191",
                 "während des Spiels ganz einfach ins nächste Level gesprungen werden!"},
        FactCase{40,
                 "Antimaterie bilden aus Antiteilchen zusamengesetzte Atome, die die gleiche",
                 "Masse, aber eine entgegengesetzte Ladung gegenüber normalen Teilchen haben."}),
    [](const auto& test) { return "Fact" + std::to_string(test.param.number); });

// The indices are 0-based, so kFacts[4] is fact 5 and kFacts[3] is fact 4. Code 24 is the up arrow
// in code page 437.
TEST(TitleFacts, Fact5PutsItsDotInColumn40AndFact4EndsInTheUpArrow) {
  EXPECT_EQ(platform::centred_column(platform::text_length(title_art::kFacts[4].line_2)), 40);
  const std::string line = platform::utf8_to_cp437(title_art::kFacts[3].line_1);
  EXPECT_EQ(static_cast<unsigned char>(line.back()), 24);
}

TEST(TitleFacts, EveryLineFitsOnTheScreen) {
  for (const title_art::Fact& fact : title_art::kFacts) {
    EXPECT_FALSE(fact.line_1.empty());
    EXPECT_LE(platform::text_length(fact.line_1), 80u) << fact.line_1;
    EXPECT_LE(platform::text_length(fact.line_2), 80u) << fact.line_2;
    // Compares where the first question mark stands before and after conversion; a text without
    // one gives npos on both sides.
    EXPECT_EQ(platform::utf8_to_cp437(fact.line_1).find('?'),
              std::string(fact.line_1).find('?'))
        << "not code page 437: " << fact.line_1;
  }
}

TEST(TitleArt, LettersAreSlicesOfTheLogoRows) {
  const auto& rows = title_art::logo_rows();
  for (const std::string& row : rows) EXPECT_EQ(platform::text_length(row), 80u) << row;
  auto check = [&](const title_art::LogoLetter& letter) {
    // Rows and columns of a letter are 1-based. Both texts are converted first so that one byte is
    // one cell and substr can cut by column.
    for (std::size_t i = 0; i < letter.pieces.size(); ++i) {
      const std::string row = platform::utf8_to_cp437(rows[letter.first_row - 1 + i]);
      const std::string piece = platform::utf8_to_cp437(letter.pieces[i]);
      EXPECT_EQ(row.substr(letter.column - 1, piece.size()), piece)
          << "row " << letter.first_row + i << " column " << letter.column;
    }
  };
  for (const auto& letter : title_art::box_letters()) check(letter);
  // The block letters stand one blank column apart and fill the full width.
  int column = 1;
  // Walks the letters from left to right, with `column` holding where the next one must begin: the
  // width of the letter plus one blank further on.
  for (const auto& letter : title_art::block_letters()) {
    EXPECT_EQ(letter.column, column);
    EXPECT_EQ(letter.pieces.size(), 15u);
    check(letter);
    column += static_cast<int>(platform::text_length(letter.pieces[0])) + 1;
    // The first letter has no left neighbour and is skipped. For the others, index column - 2 is
    // the cell just left of the letter, and rows[7] is screen row 8, where the block letters
    // begin.
    for (std::size_t r = 0; letter.column > 1 && r < letter.pieces.size(); ++r) {
      EXPECT_EQ(platform::utf8_to_cp437(rows[7 + r])[letter.column - 2], ' ');
    }
  }
  // The last letter ends in column 80; one blank and the step to the next start make 82.
  EXPECT_EQ(column, 82);
}

// The thirteen colour counters step together once per pass: after n passes
// a letter that started at s shows colour ((s + n - 1) mod 15) + 1.
void expect_counters_in_step(const platform::Screen& screen, bool box_letters_cycle) {
  const auto& block = title_art::block_letters();
  const int q = foreground(screen, block[0].first_row, block[0].column);
  ASSERT_GE(q, 1);
  // Recovers the number of passes from the first block letter, modulo 15, which is enough because
  // the counters repeat after 15 steps. The inner + 15 lifts a negative remainder: a start of 9
  // and a colour of 2 give -7, then 8, then 23 passes. A letter that started at 12 must then show
  // (12 + 23 - 1) % 15 + 1 = 5. The last + 15 keeps that sum from going negative for a start of 0.
  const int passes = ((q - block[0].first_counter) % 15 + 15) % 15 + 15;
  auto expect_letter = [&](const title_art::LogoLetter& letter) {
    const int colour = (letter.first_counter + passes - 1) % 15 + 1;
    for (std::size_t i = 0; i < letter.pieces.size(); ++i) {
      EXPECT_EQ(foreground(screen, letter.first_row + static_cast<int>(i), letter.column), colour)
          << "letter at column " << letter.column;
    }
  };
  for (const auto& letter : block) expect_letter(letter);
  // In mode 1 the box letters keep their build-in colours, so there is no counter to compare them
  // with.
  if (box_letters_cycle) {
    for (const auto& letter : title_art::box_letters()) expect_letter(letter);
  }
}

TEST_F(TitleScreen, Mode1BuildsTheBoxLettersInRandomColoursAndFlickers) {
  // One draw per cell of rows 1-7, in the order of the diagonal sweep.
  std::vector<double> cell_draws;
  // One row and one column larger than needed, so that the 1-based screen positions index it
  // directly.
  std::vector<std::vector<int>> expected(8, std::vector<int>(81, 0));
  // Repeats the loop of build_in_logo: 103 is 80 columns + 22 rows + 1. Rows below 7 are left out
  // because they are drawn in blue without a random draw.
  for (int i = 1; i <= 103; ++i) {
    for (int j = 1; j <= std::min(i, 7); ++j) {
      const int column = i + 1 - j;
      // A cell past the right edge uses up no draw in the sweep, so it must add none here, or the
      // later colours would shift.
      if (column > 80) continue;
      const int colour = static_cast<int>(cell_draws.size() % 15) + 1;
      cell_draws.push_back(draw(colour, 15));
      expected[j][column] = colour;
    }
  }
  // 7 rows of 80 cells.
  ASSERT_EQ(cell_draws.size(), 560u);
  script(1, 5, cell_draws);
  std::vector<platform::Screen> snapshots;
  EXPECT_EQ(run([&](Plauder& pl) {
              dev.set_time_limit(6);
              pl.con.every_seconds(1, [&] { snapshots.push_back(pl.con.screen()); });
              pl.con.timer_on();
              show_title_screen(pl);
            }).kind,
            VirtualExit::Kind::time_limit);
  ASSERT_GE(snapshots.size(), 4u);
  bool flickered = false;
  for (const platform::Screen& screen : snapshots) {
    for (int row = 1; row <= 7; ++row) {
      for (int column = 1; column <= 80; ++column) {
        // The flicker changes palette entries and not attributes, so the cells must still hold the
        // scripted colours while the animation runs.
        ASSERT_EQ(screen.at(row, column).attr, expected[row][column]) << row << "," << column;
      }
    }
    expect_counters_in_step(screen, false);
    // One snapshot with a changed palette is enough.
    flickered = flickered || screen.palette != platform::kDefaultPalette;
  }
  EXPECT_TRUE(flickered);
}

// The parameter is the title mode.
class TitleAnimation : public TitleScreen, public ::testing::WithParamInterface<int> {};

TEST_P(TitleAnimation, CountersCycleThrough1To15WithoutFlicker) {
  script(GetParam(), 9);
  std::vector<platform::Screen> snapshots;
  run([&](Plauder& pl) {
    dev.set_time_limit(20);
    pl.con.every_seconds(1, [&] { snapshots.push_back(pl.con.screen()); });
    pl.con.timer_on();
    show_title_screen(pl);
  });
  // At about 18 passes a second, successive snapshots lie about three steps apart in the cycle of
  // 15, so a long run samples many phases of it.
  ASSERT_GE(snapshots.size(), 15u);
  for (const platform::Screen& screen : snapshots) {
    expect_counters_in_step(screen, true);
    EXPECT_EQ(screen.palette, platform::kDefaultPalette);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, TitleAnimation, ::testing::Values(2, 3));

// In every mode the animation redraws its letters once per clock tick.
class TitleAnimationPace : public ::testing::TestWithParam<int> {};

TEST_P(TitleAnimationPace, MakesOnePassPerClockTick) {
  platform::testing::WatchedDevice dev;
  dev.script_random({platform::testing::draw(GetParam(), 3), platform::testing::draw(9, 40)});
  dev.set_time_limit(5);
  platform::Console con(dev);
  Plauder p(con);
  // Every pass gives the first block letter a new colour.
  const title_art::LogoLetter& q = title_art::block_letters()[0];
  int colour = -1, passes = 0;
  dev.watcher = [&](const platform::Screen& screen) {
    if (dev.now_seconds() < 1) return;  // the logo is built in by then
    const int now = foreground(screen, q.first_row, q.column);
    // The first screen only sets the reference colour. Later each change counts as one pass, since
    // a counter step never yields the same colour twice running.
    if (colour >= 0 && now != colour) ++passes;
    colour = now;
  };
  platform::run_virtual([&] { show_title_screen(p); });
  // The four seconds from 1 to 5 hold about 72.8 ticks; the margin covers passes cut off at either
  // end.
  EXPECT_NEAR(passes, 4 * 18.2, 2);
}

// Each pass of the animation reaches the screen once and whole: every frame
// shown after the logo is built shows a new pass with all block letters in
// step (the box letters too where they cycle), never a pass half recoloured.
TEST_P(TitleAnimationPace, ShowsEachPassOnceAndWhole) {
  platform::testing::WatchedDevice dev;
  dev.script_random({platform::testing::draw(GetParam(), 3), platform::testing::draw(9, 40)});
  dev.set_time_limit(5);
  platform::Console con(dev);
  Plauder p(con);
  const auto& letters = title_art::block_letters();
  int presents = 0, last_colour = -1;
  dev.watcher = [&](const platform::Screen& screen) {
    if (dev.now_seconds() < 1) return;
    ++presents;
    const int colour = foreground(screen, letters[0].first_row, letters[0].column);
    // The counters step together: every letter is one step ahead of the
    // last pass shown.
    if (last_colour >= 0) {
      // 15 is followed by 1, and 7 by 8. A pass shown twice or skipped breaks this.
      EXPECT_EQ(colour, last_colour % 15 + 1) << dev.now_seconds();
    }
    last_colour = colour;
    expect_counters_in_step(screen, GetParam() != 1);
  };
  platform::run_virtual([&] { show_title_screen(p); });
  // Counts presented screens, not colour changes, so extra presents within a pass would push the
  // number far above 72.8.
  EXPECT_NEAR(presents, 4 * 18.2, 2);
}

INSTANTIATE_TEST_SUITE_P(Modes, TitleAnimationPace, ::testing::Values(1, 2, 3));

// One key waits before the start and one arrives during the build-in; flush_keys has to discard
// both before the animation begins to poll.
TEST_F(TitleScreen, KeysBeforeTheAnimationDoNotEndIt) {
  dev.type_ahead("a");
  dev.type_at(0.2, "b");
  script(2, 9);
  EXPECT_EQ(run_title_until(6).kind, VirtualExit::Kind::time_limit);
  // Had a key ended the animation, the wipe would have overwritten row 1 by now.
  EXPECT_EQ(platform::row_text(*con, 1), title_art::logo_rows()[0]);
}

// Each step of the animation goes out as one picture, however its waits and
// tones fall: no two pictures come within 10 ms.
TEST(TitleScreenPacing, EveryStepIsOneUpdate) {
  for (int mode : {1, 2, 3}) {
    SCOPED_TRACE(mode);
    platform::testing::Rig<Plauder> rig;
    rig.dev.pace_frames();
    rig.dev.script_random({draw(mode, 3), draw(9, 40)});
    rig.dev.set_time_limit(12);
    const auto exit = platform::run_virtual([&] { show_title_screen(rig.program()); });
    EXPECT_EQ(exit.kind, VirtualExit::Kind::time_limit);
    EXPECT_GT(rig.dev.updates_us().size(), 100u);
    EXPECT_GE(platform::testing::closest_updates_us(rig.dev), 10'000);
  }
}

TEST_F(TitleScreen, WipeGrowsTheBarsOneCellPerClockTick) {
  script(2, 9);
  dev.type_at(2, "k");
  // The key ends the animation within a few ticks; three seconds later the
  // bars stand about 3 x 18.2 cells long.
  run([&](Plauder& pl) {
    dev.set_time_limit(5);
    show_title_screen(pl);
  });
  int row_1 = 0, row_22 = 0;
  for (int column = 1; column <= 80; ++column) {
    // The bars are "█" in colour 7; the logo's own "█" cells are green.
    if (con->char_at(1, column) == 219 && con->attr_at(1, column) == 7) ++row_1;
    // Row 22 grows from the right, so its columns are counted mirrored: step 1 is column 80.
    if (con->char_at(22, 81 - column) == 219 && con->attr_at(22, 81 - column) == 7) ++row_22;
  }
  // Three seconds are at most 54.6 ticks; the lower bound leaves room for the ticks that pass
  // before the wipe begins.
  EXPECT_GE(row_1, 48);
  EXPECT_LE(row_1, 55);
  EXPECT_EQ(row_22, row_1);
  // The number of cells counted must also be the column of the bar's leading cell, and its mirror
  // image in row 22.
  EXPECT_EQ(con->char_at(1, row_1), 219);
  EXPECT_EQ(con->char_at(22, 81 - row_1), 219);
}

class TitleFinalColours : public TitleScreen, public ::testing::WithParamInterface<int> {};

TEST_P(TitleFinalColours, LogoTurnsBrownAndGreenAfterTheKey) {
  const int mode = GetParam();
  script(mode, 9);
  dev.type_at(2, "k");
  // Stop during the wipe, after the final colours.
  run([&](Plauder& pl) {
    dev.set_time_limit(3);
    show_title_screen(pl);
  });
  // Rows 1 and 22 are left out because the wipe is already writing over them. At 3 s it is still
  // under way, since 80 ticks take about 4.4 s, so the face does not cover the logo yet.
  const platform::Screen& screen = con->screen();
  for (int row = 2; row <= 21; ++row) {
    for (int column = 1; column <= 79; ++column) {
      if (row <= 7) {
        if (mode != 1) {
          EXPECT_EQ(screen.at(row, column).attr, 6) << row << "," << column;
        }
      } else {
        EXPECT_EQ(screen.at(row, column).attr, 2) << row << "," << column;
      }
    }
  }
  if (mode == 1) {
    // The per-cell colours of the build-in are still there.
    std::vector<int> colours;
    // show_final_logo_colours skips the box letters in mode 1, so a row of them must still hold
    // more than one colour.
    for (int column = 1; column <= 80; ++column) colours.push_back(con->attr_at(3, column));
    EXPECT_GT(std::count_if(colours.begin(), colours.end(), [&](int a) { return a != colours[0]; }),
              0);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, TitleFinalColours, ::testing::Values(1, 2));

TEST_F(TitleScreen, LeavesTitleBarWebLineFactAndWindow) {
  script(2, 5);
  EXPECT_EQ(run_title_screen().kind, VirtualExit::Kind::ended);

  // The last of the 64 scroll steps cuts the text at offset 63, which leaves 17 of the 80 leading
  // blanks, so the title starts in column 18. The row adds up as 17 + 18 + 4 + 16 + 25 = 80.
  EXPECT_EQ(platform::row_text(*con, 1),
            blanks(17) + "» Mister Quobble «" + blanks(4) + std::string(title_art::kCredit) +
                blanks(25));
  for (int column = 1; column <= 80; ++column) {
    // The background is light grey (7) throughout, with the title in red (4), the credit in
    // magenta (5) and the blanks in the dark grey (8) of the banner.
    const int expected = column >= 18 && column <= 35 ? 0x74 : column >= 40 && column <= 55 ? 0x75
                                                                                           : 0x78;
    EXPECT_EQ(con->attr_at(1, column), expected) << column;
  }

  // Row 22: the bar of "█" with one of the five web lines centred on it.
  const std::string row22 = platform::row_text(*con, 22);
  bool found = false;
  // The draw for the prefix is not scripted, so each possible line is tried. Blanks inside the web
  // line stay blanks; only cells outside it show the bar.
  for (std::string_view prefix : title_art::kWebPrefixes) {
    const std::string web_line = std::string(prefix) + " " + std::string(platform::kWebAddress);
    const std::string centred = centred_row(web_line);
    const int start = platform::centred_column(platform::text_length(web_line));
    const int end = start + static_cast<int>(platform::text_length(web_line)) - 1;
    std::string expected;
    for (int column = 1; column <= 80; ++column) {
      expected += column < start || column > end ? "█"
                                                  : platform::cp437_to_utf8(platform::utf8_to_cp437(
                                                        centred)[column - 1]);
    }
    if (row22 != expected) continue;
    found = true;
    for (int column = 1; column <= 80; ++column) {
      // The bar keeps light grey on black, and the web line ends in blue on light grey.
      EXPECT_EQ(con->attr_at(22, column), column < start || column > end ? 0x07 : 0x71) << column;
    }
  }
  EXPECT_TRUE(found) << row22;

  // clear_middle scrolls with the window on rows 2-21, so row 21 is empty too although the final
  // window stops at 20.
  for (int row = 2; row <= 21; ++row) EXPECT_EQ(platform::row_text(*con, row), blanks(80)) << row;
  EXPECT_EQ(platform::row_text(*con, 23), blanks(80));
  EXPECT_EQ(platform::row_text(*con, 24), centred_row("Manchmal ist ein Punkt deplatziert"));
  EXPECT_EQ(platform::row_text(*con, 25), centred_row("."));
  EXPECT_EQ(con->char_at(25, 40), '.');

  EXPECT_EQ(con->window_top(), 2);
  // Row 21 stays outside the window that the name prompt gets.
  EXPECT_EQ(con->window_bottom(), 20);
  EXPECT_EQ(con->cursor_row(), 2);
  EXPECT_EQ(con->cursor_column(), 1);
  EXPECT_EQ(con->foreground(), 15);
  EXPECT_EQ(con->background(), 0);
  // The last flicker_logo leaves green and brown altered, so this holds only through the reset in
  // clear_middle.
  EXPECT_EQ(con->screen().palette, platform::kDefaultPalette);
  EXPECT_EQ(key_after, "");  // the key that ended the animation is gone
}

// Reads `count` cells, not bytes, as UTF-8 for comparison with the texts of the drawings.
std::string screen_cells(const platform::Screen& screen, int row, int column, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += platform::cp437_to_utf8(screen.at(row, column + static_cast<int>(i)).ch);
  }
  return text;
}

// Compares characters only, not colours, and stops at the first row that differs.
bool shows(const platform::Screen& screen, std::span<const platform::Placed> rows) {
  for (const platform::Placed& r : rows) {
    if (screen_cells(screen, r.row, r.column, platform::text_length(r.text)) != r.text) {
      return false;
    }
  }
  return true;
}

TEST_F(TitleScreen, TheFaceGrinsThenTalks) {
  script(2, 9);
  dev.type_at(2, "k");
  std::vector<platform::Screen> snapshots;
  run([&](Plauder& pl) {
    pl.con.every_seconds(1, [&] { snapshots.push_back(pl.con.screen()); });
    pl.con.timer_on();
    show_title_screen(pl);
    pl.con.end_program();
  });
  // The grin stands for two seconds; while the tones sweep the mouth is
  // closed above the open mouth's last row.
  bool grinned = false, talked = false;
  for (const platform::Screen& screen : snapshots) {
    if (shows(screen, title_art::kGrin)) grinned = true;
    // Asking for the grin first makes the order part of the test. The sweep lasts about 142 ticks,
    // nearly 8 s, so snapshots a second apart cannot miss it.
    if (grinned && shows(screen, title_art::mouth()) &&
        screen_cells(screen, 20, 28, 21) == title_art::kOpenMouth[3].text) {
      talked = true;
      // Cyan on blue.
      EXPECT_EQ(screen.at(20, 37).attr, 0x13);
    }
  }
  EXPECT_TRUE(grinned);
  EXPECT_TRUE(talked);
}

TEST_F(TitleScreen, BannerAndSweepTonesRiseInOrder) {
  script(3, 12);
  EXPECT_EQ(run_title_screen().kind, VirtualExit::Kind::ended);
  std::vector<int> expected;
  // The banner takes 64 steps: its 47 characters plus 17. The tones run from 38 to 4133 Hz.
  for (int k = 1; k <= 64; ++k) expected.push_back(k * k + 37);
  for (int f = 30; f <= 100; ++f) expected.push_back(40 * f);
  std::vector<int> heard;
  for (const platform::RecordedTone& t : dev.tones()) {
    // Length and frequency together pick out the tones of the two sweeps and leave out stops and
    // the notes of the music strings.
    if (t.tone.freq_hz != 0 && t.tone.units == platform::ticks_to_units(0.1)) {
      heard.push_back(t.tone.freq_hz);
    }
  }
  EXPECT_EQ(heard, expected);
  // After the first, the sweep's tones come two clock ticks apart (two
  // pauses of one tick each).
  std::vector<double> sweep_times;
  for (const platform::RecordedTone& t : dev.tones()) {
    // No banner tone passes this filter: k * k + 37 leaves 1 or 2 when divided by 4, so it is
    // never a multiple of 40.
    if (t.tone.freq_hz >= 1200 && t.tone.freq_hz % 40 == 0 &&
        t.tone.units == platform::ticks_to_units(0.1)) {
      sweep_times.push_back(static_cast<double>(t.at_us) / 1e6);
    }
  }
  // One time for each f from 30 to 100.
  ASSERT_EQ(sweep_times.size(), 71u);
  for (std::size_t i = 2; i < sweep_times.size(); ++i) {
    // Two ticks are about 0.11 s. The tones themselves last a tenth of a tick, so the pauses set
    // this pace.
    EXPECT_NEAR(sweep_times[i] - sweep_times[i - 1], 2 / platform::kTicksPerSecond, 0.003) << i;
  }
  EXPECT_GE(dev.stops(), 1);
  // The falling and rising b's play in the background, between the two.
  EXPECT_TRUE(con->music_settings().background);
  // The music string starts in octave 6, goes down six octaves and comes back up six.
  EXPECT_EQ(con->music_settings().octave, 6);
}

}  // namespace
}  // namespace plauder
