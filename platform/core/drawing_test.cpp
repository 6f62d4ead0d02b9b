/*
 * Checks the drawing helpers and the key-text functions, mostly by reading cells, attributes and
 * keys back from a Console. Tests that draw build a fresh rig, so earlier cells and colours cannot
 * satisfy a later expectation.
 */
#include "drawing.h"

#include <gtest/gtest.h>

#include <array>

#include "colours.h"
#include "console_test_kit.h"

namespace platform {
namespace {

using testing::attr_of;

TEST(Drawing, TableEntriesKeepOrSetTheBackgroundAndRepeatOverRows) {
  testing::Rig<void> rig;
  Console& con = rig.con();
  // Gives keep a background other than the default 0 to preserve, so the first entry must come out
  // on blue.
  con.set_colour(colour::white, colour::blue);
  con.locate(1, 1);
  con.print_text(std::string(80, ' '));
  constexpr std::array<Placed, 3> kTable{{
      {1, 10, colour::yellow, keep, "ab"},
      {2, 5, colour::light_red, colour::green, "x y", 4},
      {3, 6, blinking(colour::white), colour::black, "Z"},  // over the middle of row 3
  }};
  draw(con, kTable);
  EXPECT_EQ(rig.cells(1, 9, 4), " ab ");
  EXPECT_EQ(con.attr_at(1, 10), attr_of(colour::yellow, colour::blue));
  // The second entry covers rows 2 to 4; the third, drawn later, replaces its blank at column 6 of
  // row 3, which pins the table order.
  for (int row = 2; row <= 4; ++row) EXPECT_EQ(rig.cells(row, 5, 3), row == 3 ? "xZy" : "x y");
  EXPECT_EQ(con.attr_at(4, 6), attr_of(colour::light_red, colour::green));
  EXPECT_EQ(con.attr_at(3, 6), attr_of(31, 0));
  EXPECT_EQ(rig.cells(5, 5, 3), "   ");
}

TEST(Drawing, CentringRoundsHalvesToEven) {
  struct Case {
    std::string_view text;
    int column;
  };
  // 40 - 3/2 = 38.5 -> 38; 40 - 5/2 = 37.5 -> 38; 40 - 4/2 = 38; umlauts are one character.
  for (const Case& c : {Case{"abc", 38}, Case{"abcde", 38}, Case{"abcd", 38}, Case{"äöü", 38},
                        Case{"a", 40}, Case{"abcdefg", 36}}) {
    testing::Rig<void> rig;
    // The last two cases round in opposite directions: 40 - 1/2 = 39.5 -> 40, but 40 - 7/2 = 36.5
    // -> 36.
    print_centred(rig.con(), 7, c.text);
    EXPECT_EQ(rig.cells(7, c.column, static_cast<int>(text_length(c.text))), c.text) << c.text;
    EXPECT_EQ(rig.con().char_at(7, c.column - 1), 32) << c.text;
  }
}

TEST(Keys, KeyCodeIsTheLastCharactersCode) {
  struct Case {
    std::string key;
    std::uint8_t code;
    bool extended;
  };
  for (const Case& c : {Case{"A", 65, false}, Case{"\r", 13, false}, Case{"ä", 132, false},
                        Case{"ß", 225, false}, Case{extended_key(scan::left), 75, true},
                        Case{extended_key(scan::del), 83, true}, Case{"", 0, false}}) {
    EXPECT_EQ(key_code(c.key), c.code) << c.key;
    // Left's 75 is also the code of K, so key_code alone cannot separate the two.
    EXPECT_EQ(is_extended_key(c.key), c.extended) << c.key;
  }
}

TEST(Keys, PrintCodesWritesRawCellsAndFlushEmptiesTheBuffer) {
  testing::Rig<void> rig;
  rig.dev.type_ahead("abc");
  rig.dev.key_at(0, extended_key(scan::up));
  Console& con = rig.con();
  // Starting at column 79, the second code fills column 80 and the third wraps to row 3, column 1.
  con.locate(2, 79);
  con.print_code(250);
  con.print_codes("\x01");
  con.print_codes("\xdb");
  EXPECT_EQ(con.char_at(2, 79), 250);
  EXPECT_EQ(con.char_at(2, 80), 1);
  EXPECT_EQ(con.char_at(3, 1), 0xdb);
  con.flush_keys();
  EXPECT_EQ(con.poll_key(), "");
}

}  // namespace
}  // namespace platform
