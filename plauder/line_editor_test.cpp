/*
 * Drives input_field with scripted keys on a virtual device and checks the text it returns, the
 * cells it draws and the cursor it leaves. run_field does one complete run and packs the result
 * into a FieldRun, which the parameterised cases compare with their expected text and cells. Tests
 * that stop in the middle of typing or look at timing build their own rig, because the field
 * returns only on Enter with text in it. The last test leaves the field aside and checks
 * flush_keys directly.
 */
#include "line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plauder.h"
#include "plauder_test_kit.h"
#include "text.h"
#include "virtual_device.h"

namespace plauder {
namespace {

using platform::extended_key;
using platform::testing::keys_of;
namespace scan = platform::scan;

// The name field as the name prompt uses it: column 17, row 4, 60 characters,
// white on blue.
struct FieldRun {
  std::string text;
  std::string row;  // screen row 4 afterwards
  int row_after = 0, column_after = 0, foreground = 0, background = 0;
};

// Keys in type_ahead are waiting before the field starts; the others arrive from 0.5 s on, 0.05 s
// apart, so the third comes at 0.6 s. The late start matters because input_field first discards
// waiting keys. The list must bring the field to its end, or the check of the exit kind fails.
FieldRun run_field(const std::vector<std::string>& keys, std::string_view type_ahead = {}) {
  testing::Rig<Plauder> rig;
  rig.dev.type_ahead(type_ahead);
  double at = 0.5;
  for (const std::string& key : keys) {
    rig.dev.key_at(at, key);
    at += 0.05;
  }
  FieldRun run;
  const auto outcome =
      rig.run([&](Plauder& p) { run.text = input_field(p.con, 4, 17, 60, 15, 1); });
  EXPECT_EQ(outcome.exit.kind, platform::VirtualExit::Kind::ended);
  const platform::Console& con = rig.con();
  run.row = rig.row(4);
  run.row_after = con.cursor_row();
  run.column_after = con.cursor_column();
  run.foreground = con.foreground();
  run.background = con.background();
  return run;
}

// The field's 61 cells (60 characters and the cursor mark) from column 17.
std::string field_cells(const std::string& row) {
  // An umlaut takes two bytes in UTF-8 but one in CP437, so here a byte is a cell: offset 16 is
  // column 17, and 61 cells reach column 77.
  const std::string cp437 = platform::utf8_to_cp437(row);
  return platform::cp437_string_to_utf8(cp437.substr(16, 61));
}

// Counts characters, not bytes, so umlauts pad correctly. The text must not be longer than cells,
// since the difference is unsigned.
std::string padded(std::string text, std::size_t cells = 61) {
  const std::size_t length = platform::text_length(text);
  return text + std::string(cells - length, ' ');
}

// The name becomes part of the GoogleTest test name, so it must be unique and hold only letters,
// digits and underscores.
struct FieldCase {
  const char* name;
  std::vector<std::string> keys;
  std::string text;   // what input_field returns
  std::string shown;  // the field's cells afterwards
};

void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class InputField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(InputField, ReturnsAndShowsTheTypedText) {
  const FieldCase& c = GetParam();
  const FieldRun run = run_field(c.keys);
  EXPECT_EQ(run.text, c.text);
  EXPECT_EQ(field_cells(run.row), padded(c.shown));
  // The field's last output is a print_line, which leaves the cursor at the start of the row
  // below.
  EXPECT_EQ(run.row_after, 5);
  EXPECT_EQ(run.column_after, 1);
  EXPECT_EQ(run.foreground, 15);
  EXPECT_EQ(run.background, 1);
}

std::vector<std::string> concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// 26 + 26 + 8 characters fill the field exactly, so one more key is already too many.
const std::string k60 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ01234567";

// In the last case 26 letters, "_", 26 letters and "_" make 54 characters; six digits fill the
// field to 60, so the text ends in 012345 and 6789 is lost.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputField,
    ::testing::Values(
        FieldCase{"EnterOnEmptyIsIgnoredABlankIsAName", {"\r", " ", "\r"}, " ", " "},
        FieldCase{"KeepsTheFirstSixtyLetters", concat({keys_of(k60), {"X", "Y", "\r"}}), k60,
                  k60},
        FieldCase{"BackspaceOnEmptyKeepsItEmpty", {"\b", "\b", "a", "\r"}, "a", "a"},
        FieldCase{"BackspaceRemovesFromTheEnd", keys_of("abc\b\bx\r"), "ax", "ax"},
        FieldCase{"BackspaceRemovesAWholeUmlaut", keys_of("aö\b\r"), "a", "a"},
        FieldCase{"ExtendedKeysChangeNothing",
                  {"a", extended_key(scan::left), extended_key(scan::home), extended_key(scan::up),
                   extended_key(scan::end), extended_key(scan::del), extended_key(scan::f1), "b",
                   "\r"},
                  "ab", "ab"},
        FieldCase{"DropsPunctuationSharpSAndControlKeys", keys_of("ß!-.\x1b\t,?ä Öü\r"), "ä Öü",
                  "ä Öü"},
        FieldCase{"TakesLettersDigitsAndUnderscore",
                  keys_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz_0123456789\r"),
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz_012345",
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz_012345"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(InputFieldScreen, CursorMarkFollowsTheTextAndLeavesAFullField) {
  // Stop while typing: after 59 characters the mark stands in column 76.
  testing::Rig<Plauder> rig;
  rig.dev.type_at(0.5, k60.substr(0, 59));
  rig.dev.set_time_limit(5);
  const auto outcome = rig.run([](Plauder& p) { input_field(p.con, 4, 17, 60, 15, 1); });
  // Without Enter the field is still waiting when the script runs out of keys.
  EXPECT_EQ(outcome.exit.kind, platform::VirtualExit::Kind::keys_exhausted);
  EXPECT_EQ(field_cells(rig.row(4)), padded(k60.substr(0, 59) + "_"));
  // White (15) on blue (1): 1 * 16 + 15 = 0x1F.
  EXPECT_EQ(rig.con().attr_at(4, 76), 0x1F);

  // The sixtieth character takes the mark's place and no mark follows.
  const FieldRun full = run_field(concat({keys_of(k60), {"\r"}}));
  EXPECT_EQ(field_cells(full.row), padded(k60));
}

// The name field waits for its keys without waking in between.
TEST(InputFieldScreen, SleepsUntilEachKey) {
  testing::Rig<Plauder> rig;
  rig.dev.type_at(5, "Al");
  rig.dev.type_at(9, "\r");
  std::string text;
  rig.run([&](Plauder& p) { text = input_field(p.con, 4, 17, 60, 15, 1); });
  EXPECT_EQ(text, "Al");
  EXPECT_NEAR(rig.dev.now_seconds(), 9, 0.01);
  EXPECT_EQ(rig.dev.wake_ups_between(0, 5), 0);
  // The interval starts just after 5 s because the two keys typed at 5 s wake the program
  // themselves.
  EXPECT_EQ(rig.dev.wake_ups_between(5.01, 9), 0);
}

// The early "Al" and Enter would complete the field on their own if they were not discarded at its
// start.
TEST(InputFieldScreen, KeysTypedBeforeTheFieldAreThrownAway) {
  const FieldRun run = run_field(keys_of("Bo\r"), "Al\r");
  EXPECT_EQ(run.text, "Bo");
}

// The third backspace meets an empty field and draws nothing; what stays is the second one's
// redraw, the mark and 60 blanks.
TEST(InputFieldScreen, ShowsTheMarkOnAnEmptyFieldAfterBackspace) {
  testing::Rig<Plauder> rig;
  rig.dev.type_at(0.5, "ab\b\b\b");
  rig.dev.set_time_limit(5);
  rig.run([](Plauder& p) { input_field(p.con, 4, 17, 60, 15, 1); });
  EXPECT_EQ(field_cells(rig.row(4)), padded("_"));
}

// After the flush nothing waits, so poll_key returns an empty string at once, while wait_key
// blocks until the "z" at 2 s.
TEST(FlushKeys, DiscardsWhatIsWaitingOnly) {
  platform::VirtualDevice dev;
  dev.type_ahead("abc");
  dev.key_at(0, extended_key(scan::up));
  dev.type_at(2, "z");
  platform::Console con(dev);
  Plauder p(con);
  std::string first, later;
  platform::run_virtual([&] {
    p.con.flush_keys();
    first = con.poll_key();
    later = con.wait_key();
    con.end_program();
  });
  EXPECT_EQ(first, "");
  EXPECT_EQ(later, "z");
}

}  // namespace
}  // namespace plauder
