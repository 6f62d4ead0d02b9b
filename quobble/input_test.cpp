/*
 * Drives command_field through a scripted keyboard and checks both the text it returns and the
 * cells it leaves on the screen. One group of cases ends its keys with Enter, then compares the
 * result with the field, which by then shows no cursor. The other group runs out of keys on
 * purpose, so the field is caught in the middle of editing and its inverse cursor cell can be
 * located. Both feed their keys through the same timed script and open the field at the same place
 * and length.
 */
#include "input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prompt.h"
#include "quobble.h"
#include "quobble_test_kit.h"

namespace quobble {
namespace {

using namespace quobble::testing;
namespace scan = platform::scan;
using platform::extended_key;

using Keys = std::vector<std::string>;

// --- command_field -----------------------------------------------------------

constexpr int kRow = 23, kColumn = 11, kLength = 64;

// Keys one after another from 0.5 s on, 0.05 s apart.
void script_keys(Rig<Quobble>& rig, const std::vector<std::string>& keys) {
  // The field throws away waiting keys when it opens, so the script starts only after that. The
  // longest list for Editing has 65 keys and ends at 0.5 + 64 * 0.05 = 3.7 s, within its limit of
  // ten.
  double at = 0.5;
  for (const std::string& key : keys) {
    rig.dev.key_at(at, key);
    at += 0.05;
  }
}

// Joins two key lists. A bare braced list cannot be an operand, which is why the cases spell out
// Keys{...}.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::string kLeft = extended_key(scan::left), kRight = extended_key(scan::right),
                  kHome = extended_key(scan::home), kEnd = extended_key(scan::end),
                  kDel = extended_key(scan::del), kUp = extended_key(scan::up),
                  kDown = extended_key(scan::down), kF1 = extended_key(scan::f1);

// The name becomes part of the test's name, so it must be unique in its suite and a valid
// identifier part.
struct FieldCase {
  const char* name;
  std::vector<std::string> keys;  // Enter follows
  std::string text;
};

// GoogleTest finds this by the argument's type and shows the name instead of the struct's raw
// bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class CommandField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CommandField, ReturnsTheTextAndLeavesItPlainOnScreen) {
  const FieldCase& c = GetParam();
  Rig<Quobble> rig;
  rig.dev.type_ahead("dir\r");  // thrown away before the field reads
  script_keys(rig, c.keys + Keys{"\r"});
  std::string text;
  const auto outcome = rig.run([&](Quobble& q) {
    text = command_field(q.con, kRow, kColumn, kLength, colour::light_grey, colour::black,
                         kCommandCharacters);
  });
  ASSERT_TRUE(outcome.returned);
  EXPECT_EQ(text, c.text);
  // Padding by size() works because the expected texts are plain ASCII, one byte to a cell.
  EXPECT_EQ(rig.cells(kRow, kColumn, kLength), c.text + std::string(kLength - c.text.size(), ' '));
  // Enter makes the field print its text again in normal colours, with one blank behind it if
  // there is room, which wipes the inverse cursor cell.
  for (int column = kColumn; column < kColumn + kLength; ++column)
    EXPECT_EQ(rig.con().attr_at(kRow, column), attr_of(colour::light_grey, colour::black)) << column;
}

// 10 digits, 26 small and 26 capital letters and 2 signs make 64, exactly kLength. All of them
// must be allowed characters, or the full-field cases would never fill the field.
const std::string k64 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.:";

// In the first case ABC leaves the cursor at 3, two Lefts move it to 1, and Backspace removes the
// A before it. Del from the same place removes the B under it, giving AC.
INSTANTIATE_TEST_SUITE_P(
    Keys, CommandField,
    ::testing::Values(
        FieldCase{"BackspaceBeforeTheCursor", keys_of("ABC") + Keys{kLeft, kLeft, "\b"}, "BC"},
        FieldCase{"DelUnderTheCursor", keys_of("ABC") + Keys{kLeft, kLeft, kDel}, "AC"},
        FieldCase{"BackspaceAtTheEnd", keys_of("ABC\b\bX"), "AX"},
        FieldCase{"BackspaceOnTheFirstCharacterDoesNothing",
                  keys_of("ABC") + Keys{kHome, "\b"}, "ABC"},
        FieldCase{"BackspaceAndDelOnEmptyDoNothing", {"\b", kDel, "\b", "a"}, "a"},
        FieldCase{"DelBehindTheEndDoesNothing", keys_of("AB") + Keys{kDel}, "AB"},
        FieldCase{"InsertsAtTheCursor",
                  keys_of("BD") + Keys{kHome, "A", kRight, "C", kEnd, "E"}, "ABCDE"},
        FieldCase{"LeftStopsAtTheStartRightAtTheEnd",
                  keys_of("b") + Keys{kLeft, kLeft, "a", kRight, kRight, kRight, "c"},
                  "abc"},
        FieldCase{"UpDownAndOtherExtendedKeysAreIgnored",
                  keys_of("AB") + Keys{kUp, kDown, kF1, "C"}, "ABC"},
        FieldCase{"EscEmptiesTheField", keys_of("ABC") + Keys{kLeft, "\x1b", "X"}, "X"},
        FieldCase{"UmlautsHyphenAndPunctuationAreRefusedABlankIsTaken",
                  keys_of("aä-Ö!ß, b\t/"), "a b"},
        FieldCase{"CursorKeyLettersAreLetters", keys_of("KMHPGOSkmhpgos"), "KMHPGOSkmhpgos"},
        FieldCase{"BlanksAroundAreKept", keys_of("  format c:  "), "  format c:  "},
        FieldCase{"BackslashIsAllowed", keys_of("cd \\"), "cd \\"},
        FieldCase{"AFullFieldTakesNoMore", keys_of(k64 + "XYZ"), k64},
        FieldCase{"ASixtyFifthCharacterCannotBeInsertedEither",
                  keys_of(k64) + Keys{kHome, "X"}, k64}),
    [](const auto& test) { return std::string(test.param.name); });

// The field while it is being edited: the run stops when no key is left,
// with the field still waiting for one.
struct Editing {
  Rig<Quobble> rig;
  explicit Editing(const std::vector<std::string>& keys) {
    script_keys(rig, keys);
    rig.dev.set_time_limit(10);
    const auto outcome = rig.run([](Quobble& q) {
      command_field(q.con, kRow, kColumn, kLength, colour::light_grey, colour::black,
                    kCommandCharacters);
    });
    // No list given to Editing may contain Enter, as the field would then return and take its
    // cursor off the screen.
    EXPECT_EQ(outcome.exit.kind, VirtualExit::Kind::keys_exhausted);
  }
  // Columns of the field shown inverse (the cursor).
  std::vector<int> inverse_columns() {
    // Matches only the exact swapped colours. The block of an empty field is drawn in normal
    // colours, so it is not counted.
    std::vector<int> columns;
    for (int column = kColumn; column < kColumn + kLength; ++column) {
      if (rig.con().attr_at(kRow, column) == attr_of(colour::black, colour::light_grey))
        columns.push_back(column);
    }
    return columns;
  }
};

TEST(CommandFieldScreen, AnEmptyFieldShowsABlockCursor) {
  // Two ways to an empty field: nothing typed yet, and Esc after text, where blanks must also
  // cover the old letters.
  for (const auto& keys : {std::vector<std::string>{}, keys_of("ABC") + Keys{"\x1b"}}) {
    Editing field(keys);
    EXPECT_EQ(field.rig.cells(kRow, kColumn, kLength), "█" + std::string(kLength - 1, ' '));
    EXPECT_EQ(field.rig.con().attr_at(kRow, kColumn), attr_of(colour::light_grey, colour::black));
    EXPECT_TRUE(field.inverse_columns().empty());
  }
}

TEST(CommandFieldScreen, TheCursorIsTheCellUnderItShownInverse) {
  Editing on_b(keys_of("ABC") + Keys{kLeft, kLeft});
  EXPECT_EQ(on_b.rig.cells(kRow, kColumn, 4), "ABC ");
  EXPECT_EQ(on_b.inverse_columns(), std::vector{kColumn + 1});

  Editing at_end(keys_of("ABC"));
  EXPECT_EQ(at_end.inverse_columns(), std::vector{kColumn + 3});

  // With 63 characters the cursor stands at offset 63, column 74, the last cell that can still
  // show it.
  Editing last_cell(keys_of(k64.substr(0, 63)));
  EXPECT_EQ(last_cell.inverse_columns(), std::vector{kColumn + 63});

  // A full field with the cursor behind it shows no cursor, also after a
  // refused 65th character, and nothing is written beyond column 74.
  Editing full(keys_of(k64 + "X"));
  EXPECT_EQ(full.rig.cells(kRow, kColumn, kLength), k64);
  EXPECT_TRUE(full.inverse_columns().empty());
  EXPECT_EQ(full.rig.cells(kRow, kColumn + kLength, 1), " ");
}

// Most texts in shown end in a blank, so a letter left over after a deletion is noticed: ABC less
// its B must read "AC ", not "ACC".
struct CursorCase {
  const char* name;
  std::vector<std::string> keys;
  std::string shown;  // the field's first cells
  int cursor;         // offset of the inverse cell in the field
};

void PrintTo(const CursorCase& c, std::ostream* os) { *os << c.name; }

class CommandFieldCursor : public ::testing::TestWithParam<CursorCase> {};

TEST_P(CommandFieldCursor, EveryEditingKeyRedrawsTheFieldWithItsCursor) {
  const CursorCase& c = GetParam();
  Editing field(c.keys);
  EXPECT_EQ(field.rig.cells(kRow, kColumn, static_cast<int>(c.shown.size())), c.shown);
  EXPECT_EQ(field.inverse_columns(), std::vector{kColumn + c.cursor});
}

// The last key of each list is the one under test. In the insert case AB with one Left puts the
// cursor at 1; X goes in there and the cursor moves to 2, onto the B.
INSTANTIATE_TEST_SUITE_P(
    Keys, CommandFieldCursor,
    ::testing::Values(CursorCase{"Home", keys_of("ABC") + Keys{kHome}, "ABC ", 0},
                      CursorCase{"End", keys_of("ABC") + Keys{kHome, kEnd}, "ABC ", 3},
                      CursorCase{"Right", keys_of("ABC") + Keys{kHome, kRight}, "ABC ", 1},
                      CursorCase{"DelLeavesTheCursorOnTheNext",
                                 keys_of("ABC") + Keys{kLeft, kLeft, kDel}, "AC ", 1},
                      CursorCase{"DelBehindTheEnd", keys_of("AB") + Keys{kLeft, kEnd, kDel},
                                 "AB ", 2},
                      CursorCase{"BackspaceMovesTheCursorBack",
                                 keys_of("ABC") + Keys{kLeft, kLeft, "\b"}, "BC ", 0},
                      CursorCase{"InsertPushesTheRestRight",
                                 keys_of("AB") + Keys{kLeft, "X"}, "AXB ", 2}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quobble
