/*
 * Feeds sequences of keys to a fresh LineEdit and checks what they leave behind. Each table entry
 * becomes one test, in which the keys go to apply in order, so a key acts on the text and cursor
 * left by those before it. The results of apply are strung together and compared too, which shows
 * which key went wrong.
 */
#include "line_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console.h"

namespace platform {
namespace {

namespace kt = key_text;

struct EditCase {
  const char* name;
  std::vector<std::string_view> keys;
  std::size_t max_length;
  std::string text;        // afterwards, as code page 437 codes
  std::size_t cursor;      // afterwards
  // A key that only moves the cursor counts as a change: left after "ac" gives 'y', but left on an
  // empty line gives '-'.
  std::string changed;     // one 'y' or '-' per key
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class LineEditCases : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditCases, KeysChangeTextAndCursor) {
  const EditCase& c = GetParam();
  LineEdit line;
  std::string changed;
  for (std::string_view key : c.keys) changed += line.apply(key, c.max_length) ? 'y' : '-';
  EXPECT_EQ(line.text, c.text);
  EXPECT_EQ(line.cursor, c.cursor);
  EXPECT_EQ(changed, c.changed);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditCases,
    ::testing::Values(
        EditCase{"InsertsAtTheCursor", {"a", "c", kt::left, "b"}, 9, "abc", 2, "yyyy"},
        EditCase{"CursorStopsAtBothEnds",
                 {kt::left, "x", kt::right, kt::home, kt::home, kt::end, kt::end},
                 9, "x", 1, "-y-y-y-"},
        EditCase{"BackspaceErasesBeforeDelUnder",
                 {"a", "b", "c", kt::left, kt::backspace, kt::del, kt::del, kt::home,
                  kt::backspace},
                 9, "a", 0, "yyyyyy-y-"},
        EditCase{"EscEmptiesOnce", {"a", "b", kt::left, kt::escape, kt::escape}, 9, "", 0,
                 "yyyy-"},
        EditCase{"FullLineTakesNoMore", {"a", "b", "c", kt::home, "d"}, 2, "ab", 0, "yy-y-"},
        EditCase{"ControlAndOtherKeysChangeNothing",
                 {kt::enter, kt::tab, "\x7f", kt::up, kt::insert, "\x05"}, 9, "", 0, "------"},
        EditCase{"UmlautIsOneCode", {"ä", "Ö"}, 9, "\x84\x99", 2, "yy"}),
    [](const ::testing::TestParamInfo<EditCase>& param_info) {
      // GoogleTest accepts only letters, digits and underscores here, and the names must be unique
      // within the suite.
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace platform
