/*
 * Checks the box that draw_window puts on the screen and the scrolling text area inside it, by
 * reading back cells and colours from a Rig. The parameterised Frame test takes the expected top
 * edge from each case and checks the sides, bottom edge and console state against fixed values.
 * The Area tests call draw_window, then area_clear, then area_print, because printing continues at
 * q.area_row, which area_clear sets to the top. The frame covers rows 2 to 24 and columns 6 to 75,
 * which leaves the area rows 3 to 23 and columns 7 to 74.
 */
#include "window.h"

#include <gtest/gtest.h>

#include <string>

#include "quobble.h"
#include "quobble_test_kit.h"

namespace quobble {
namespace {

using namespace quobble::testing;

// Box-drawing glyphs take several bytes in UTF-8, so the std::string(count, char) constructor
// cannot repeat them.
std::string times(std::string_view piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

struct FrameCase {
  const char* name;
  std::string title;
  int background;
  std::string top_edge;  // columns 6-75
  int title_column;      // 0: no title
};

// GoogleTest finds this by argument-dependent lookup and shows the case name instead of the
// struct's raw bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class Frame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(Frame, TopEdgeIsSeventyCellsWithTheTitleCentred) {
  const FrameCase& c = GetParam();
  Rig<Quobble> rig;
  // A colour pair the frame does not use, so that cells beside the frame can be told from painted
  // ones.
  rig.con().set_colour(colour::light_grey, colour::blue);
  rig.con().clear_screen();
  draw_window(rig.con(), c.title, c.background);
  platform::Console& con = rig.con();

  EXPECT_EQ(rig.cells(2, 6, 70), c.top_edge);
  // Bytes are counted as columns here, so the titles have to be plain ASCII.
  const auto n = static_cast<int>(c.title.size());
  for (int column = 6; column <= 75; ++column) {
    // Only the title's own letters are white; the brackets ┤ and ├ keep the frame colour.
    // "Quobble-DOS" at column 35 gives white cells 35 to 45, and a title_column of 0 makes the
    // whole edge cyan.
    const bool in_title = c.title_column && column >= c.title_column && column < c.title_column + n;
    EXPECT_EQ(con.attr_at(2, column),
              attr_of(in_title ? colour::white : colour::light_cyan, c.background))
        << column;
  }
  for (int row = 3; row <= 23; ++row)
    EXPECT_EQ(rig.cells(row, 6, 70), "│" + std::string(68, ' ') + "│") << row;
  EXPECT_EQ(rig.cells(24, 6, 70), "└" + times("─", 68) + "┘");
  EXPECT_EQ(con.attr_at(24, 75), attr_of(colour::light_cyan, c.background));
  // Outside the frame the screen stays as it was.
  for (int row : {1, 2, 24}) {
    EXPECT_EQ(con.attr_at(row, 5), attr_of(colour::light_grey, colour::blue)) << row;
    EXPECT_EQ(con.attr_at(row, 76), attr_of(colour::light_grey, colour::blue)) << row;
  }
  // Drawing leaves its own colours set and the console window at the full 25 rows, so later output
  // starts from this state.
  EXPECT_EQ(con.foreground(), colour::light_cyan);
  EXPECT_EQ(con.background(), c.background);
  EXPECT_EQ(con.window_top(), 1);
  EXPECT_EQ(con.window_bottom(), 25);
}

// With its two brackets this title fills all 68 cells between the corners, leaving no dash.
const std::string k66(66, 'T');

// The expected start column is 41 minus half the title length, with halves rounded to even: 1
// gives 41 - 0, 11 gives 41 - 6 = 35, and 66 gives 41 - 33 = 8. The spare dash therefore falls on
// the left for "X" (33 and 32) but on the right for "Quobble-DOS" (27 and 28).
INSTANTIATE_TEST_SUITE_P(
    Titles, Frame,
    ::testing::Values(
        FrameCase{"Empty", "", 0, "┌" + times("─", 68) + "┐", 0},
        FrameCase{"OneCharacter", "X", 0, "┌" + times("─", 33) + "┤X├" + times("─", 32) + "┐", 41},
        FrameCase{"TheProgramsTitle", "Quobble-DOS", 0,
                  "┌" + times("─", 27) + "┤Quobble-DOS├" + times("─", 28) + "┐", 35},
        FrameCase{"SixtySixOnBlue", k66, 1, "┌┤" + k66 + "├┐", 8}),
    [](const auto& test) { return std::string(test.param.name); });

// The window as the program draws it, the area cleared and `count` lines
// "line 1", "line 2", ... printed into it.
void print_numbered(Quobble& q, int count) {
  for (int i = 1; i <= count; ++i) area_print(q, "line " + std::to_string(i));
}

std::string area_row_text(Rig<Quobble>& rig, int row) { return rig.cells(row, 7, 68); }

// Needs ASCII text of at most 68 characters: the size is unsigned, so a longer text would wrap the
// count around.
std::string padded(const std::string& text) { return text + std::string(68 - text.size(), ' '); }

TEST(Area, ScrollsOnceItsBottomRowIsWrittenAndLeavesTheFrameAlone) {
  Rig<Quobble> rig;
  Quobble& q = rig.program();
  draw_window(q.con, "Quobble-DOS", 0);
  area_clear(q);
  const std::string top = rig.row(2), bottom = rig.row(24);

  print_numbered(q, 20);
  EXPECT_EQ(area_row_text(rig, 3), padded("line 1"));
  EXPECT_EQ(area_row_text(rig, 22), padded("line 20"));
  // area_row is the next row to be written: 3 + 20 = 23, the last one, still blank.
  EXPECT_EQ(q.area_row, 23);

  // The 21st line goes to row 23, then the area scrolls at once.
  area_print(q, "line 21");
  for (int row = 3; row <= 22; ++row)
    EXPECT_EQ(area_row_text(rig, row), padded("line " + std::to_string(row - 1))) << row;
  EXPECT_EQ(area_row_text(rig, 23), std::string(68, ' '));
  // Scrolling keeps area_row on the bottom row, so every further line is written there and then
  // moved up.
  EXPECT_EQ(q.area_row, 23);

  // The 22nd writes row 23 again and scrolls it up to row 22.
  area_print(q, "line 22");
  EXPECT_EQ(area_row_text(rig, 3), padded("line 3"));
  EXPECT_EQ(area_row_text(rig, 22), padded("line 22"));
  EXPECT_EQ(area_row_text(rig, 23), std::string(68, ' '));

  EXPECT_EQ(rig.row(2), top);
  EXPECT_EQ(rig.row(24), bottom);
  for (int row = 3; row <= 23; ++row) {
    EXPECT_EQ(rig.cells(row, 6, 1), "│") << row;
    EXPECT_EQ(rig.cells(row, 75, 1), "│") << row;
  }
}

TEST(Area, ScrolledRowsTakeTheCurrentColourAndKeepUmlautsInPlace) {
  Rig<Quobble> rig;
  Quobble& q = rig.program();
  platform::Console& con = rig.con();
  draw_window(q.con, "Quobble-DOS", 0);
  area_clear(q);
  con.set_colour(colour::light_grey, colour::black);
  area_print(q, "a");
  con.set_colour(colour::white);
  // 68 characters but 70 bytes, since ö and ß take two each; padded() would miscount it.
  const std::string wide = "Größe " + std::string(62, '.');  // 68 characters
  area_print(q, wide);
  con.set_colour(colour::light_grey);
  // "a" fills row 3, the white line row 4 and these 19 lines rows 5 to 23, so the last one causes
  // exactly one scroll.
  print_numbered(q, 19);
  // The white line has moved up to row 3 and is redrawn grey, its full 68
  // cells, the frame beside it untouched.
  EXPECT_EQ(area_row_text(rig, 3), wide);
  EXPECT_EQ(con.attr_at(3, 7), attr_of(colour::light_grey, colour::black));
  EXPECT_EQ(rig.cells(3, 75, 1), "│");
}

TEST(Area, ClearBlanksEveryRowAndStartsAgainAtTheTop) {
  Rig<Quobble> rig;
  Quobble& q = rig.program();
  platform::Console& con = rig.con();
  draw_window(q.con, "Quobble-DOS", 0);
  area_clear(q);
  print_numbered(q, 30);
  con.set_colour(colour::yellow);
  area_clear(q);
  EXPECT_EQ(q.area_row, 3);
  for (int row = 3; row <= 23; ++row) EXPECT_EQ(area_row_text(rig, row), std::string(68, ' '));
  // The area's last cell, which shows that clearing paints with the colour current at the call.
  EXPECT_EQ(con.attr_at(23, 74), attr_of(colour::yellow, colour::black));
  // The area fills from row 3 again and scrolls after 21 lines.
  print_numbered(q, 21);
  EXPECT_EQ(area_row_text(rig, 3), padded("line 2"));
  EXPECT_EQ(area_row_text(rig, 22), padded("line 21"));
}

}  // namespace
}  // namespace quobble
