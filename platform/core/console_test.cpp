#include "console.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "text.h"
#include "virtual_device.h"

namespace platform {
namespace {

class ConsoleTest : public testing::Test {
 protected:
  // Fills a row with one character so that a test can see it untouched.
  void fill_row(int row, const char* ch) {
    con.locate(row, 1);
    std::string text;
    for (int i = 0; i < kColumns; ++i) text += ch;
    con.print_text(text);
  }
  std::string row(int r) { return row_text(con, r); }
  static std::string repeat(const char* ch, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += ch;
    return text;
  }

  VirtualDevice dev;
  Console con{dev};
};

// --- Screen model -----------------------------------------------------------

TEST_F(ConsoleTest, StartsWithTheProgramDefaults) {
  EXPECT_EQ(con.foreground(), 7);
  EXPECT_EQ(con.background(), 0);
  EXPECT_EQ(con.window_top(), 1);
  EXPECT_EQ(con.window_bottom(), 24);
  EXPECT_EQ(con.screen().palette, kDefaultPalette);
  EXPECT_EQ(con.cursor_row(), 1);
  EXPECT_EQ(con.cursor_column(), 1);
}

TEST_F(ConsoleTest, FittingRuleAndPendingFlag) {
  struct Case {
    const char* name;
    int row, column, length;
    bool line;
    int cursor_row, cursor_column;
    int first_row, first_column;  // where the text's first character lands
  };
  const Case cases[] = {
      {"80 chars with print_line move down one row", 10, 1, 80, true, 11, 1, 10, 1},
      {"80 chars with print_text leave the flag pending", 10, 1, 80, false, 11, 1, 10, 1},
      {"10 chars at column 75 go to the next row", 10, 75, 10, false, 11, 11, 11, 1},
      {"6 chars at column 75 fit", 10, 75, 6, false, 11, 1, 10, 75},
      {"5 chars at column 75 fit with room", 10, 75, 5, false, 10, 80, 10, 75},
      {"100 chars from column 1 wrap", 10, 1, 100, false, 11, 21, 10, 1},
      {"pending on the window's bottom row stays there", 24, 1, 80, false, 24, 1, 24, 1},
      {"a short text at column 80 fits", 10, 80, 1, false, 11, 1, 10, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    con.reset_text_window();
    con.set_text_mode();
    con.clear_screen();
    fill_row(c.row + 1 > 25 ? 25 : c.row + 1, "·");
    con.locate(c.row, c.column);
    const std::string text = "X" + repeat("x", c.length - 1);
    c.line ? con.print_line(text) : con.print_text(text);
    EXPECT_EQ(con.cursor_row(), c.cursor_row);
    EXPECT_EQ(con.cursor_column(), c.cursor_column);
    EXPECT_EQ(con.char_at(c.first_row, c.first_column), 'X');
  }
}

TEST_F(ConsoleTest, PendingTextLeavesTheNextRowUntouchedUntilTheNextCharacter) {
  fill_row(11, "·");
  con.locate(10, 1);
  con.print_text(repeat("a", 80));
  EXPECT_EQ(row(11), repeat("·", 80));
  con.print_text("b");
  EXPECT_EQ(row(11), "b" + repeat("·", 79));
  EXPECT_EQ(con.cursor_row(), 11);
  EXPECT_EQ(con.cursor_column(), 2);
}

TEST_F(ConsoleTest, TenCharactersAtColumn75LeaveTheRestOfTheRow) {
  con.locate(5, 75);
  con.print_text("0123456789");
  EXPECT_EQ(cells_text(con, 5, 75, 6), "      ");
  EXPECT_EQ(cells_text(con, 6, 1, 11), "0123456789 ");
}

TEST_F(ConsoleTest, ScrollingStaysInsideTheWindow) {
  for (int r = 1; r <= 25; ++r) {
    con.locate(r, 1);
    con.print_text("row " + std::to_string(r));
  }
  con.set_text_window(3, 25);
  con.set_colour(14, 1);
  con.locate(25, 1);
  con.print_line("last");
  EXPECT_EQ(row(1).substr(0, 5), "row 1");
  EXPECT_EQ(row(2).substr(0, 5), "row 2");
  EXPECT_EQ(row(3).substr(0, 5), "row 4");
  EXPECT_EQ(row(24).substr(0, 7), "last25 ");
  EXPECT_EQ(row(25), repeat(" ", 80));
  EXPECT_EQ(con.attr_at(25, 1), 0x1E);
  EXPECT_EQ(con.cursor_row(), 25);
  EXPECT_EQ(con.cursor_column(), 1);
}

TEST_F(ConsoleTest, LineAdvanceOnRow25BelowTheWindowScrollsNothing) {
  fill_row(24, "a");
  con.locate(25, 1);
  con.print_line("status");
  EXPECT_EQ(row(24), repeat("a", 80));
  EXPECT_EQ(con.cursor_row(), 25);
  EXPECT_EQ(con.cursor_column(), 1);
}

TEST_F(ConsoleTest, ClearScreenClearsTheWindowRowsOnly) {
  fill_row(25, "=");
  con.set_text_mode();
  con.set_colour(7, 1);
  con.clear_screen();
  EXPECT_EQ(row(25), repeat("=", 80));
  EXPECT_EQ(row(24), repeat(" ", 80));
  EXPECT_EQ(con.attr_at(1, 1), 0x17);
  EXPECT_EQ(con.attr_at(24, 80), 0x17);
  EXPECT_EQ(con.cursor_row(), 1);

  con.set_text_window(5, 6);
  fill_row(4, "+");
  con.clear_screen();
  EXPECT_EQ(row(4), repeat("+", 80));
  EXPECT_EQ(con.cursor_row(), 5);
}

TEST_F(ConsoleTest, ColoursAndTheAttributeByte) {
  struct Case {
    std::optional<int> fg, bg;
    int attr;
  };
  const Case cases[] = {
      {14, 1, 0x1E},
      {keep, 4, 0x4E},   // foreground kept
      {30, keep, 0xCE},  // 16-31 blink
      {0, 7, 0x70},
  };
  for (const Case& c : cases) {
    con.set_colour(c.fg, c.bg);
    con.locate(1, 1);
    con.print_text("█");
    EXPECT_EQ(con.char_at(1, 1), 219);
    EXPECT_EQ(con.attr_at(1, 1), c.attr);
  }
}

TEST_F(ConsoleTest, LocateKeepsOmittedArguments) {
  con.locate(7, 30);
  con.locate(keep, 12);
  EXPECT_EQ(con.cursor_row(), 7);
  EXPECT_EQ(con.cursor_column(), 12);
  con.locate(9, keep);
  EXPECT_EQ(con.cursor_row(), 9);
  EXPECT_EQ(con.cursor_column(), 12);
}

TEST_F(ConsoleTest, PrintNumberWithoutFormat) {
  const std::pair<double, const char*> cases[] = {
      {5, " 5 "},     {-3, "-3 "},   {0, " 0 "},        {-0.0, " 0 "},
      {2.5, " 2.5 "}, {0.25, " .25 "}, {123456, " 123456 "}, {-1.75, "-1.75 "},
  };
  for (const auto& [value, text] : cases) {
    con.locate(1, 1);
    con.print_text(repeat(".", 12));
    con.locate(1, 1);
    con.print_number(value);
    EXPECT_EQ(row(1).substr(0, std::string(text).size()), text) << value;
    EXPECT_EQ(con.cursor_column(), static_cast<int>(std::string(text).size()) + 1);
  }
}

TEST_F(ConsoleTest, PrintNumberObeysTheFittingRule) {
  con.locate(3, 78);
  con.print_number(1234);
  EXPECT_EQ(cells_text(con, 4, 1, 6), " 1234 ");
}

TEST_F(ConsoleTest, PrintNumberWithFormat) {
  const std::string minutes = "Nach ## Minuten darf ich dich doch noch nicht gehen lassen...";
  struct Case {
    double value;
    std::string format, text;
  };
  const Case cases[] = {
      {640, "##### KB OK", "  640 KB OK"},
      {65536, "##### KB OK", "65536 KB OK"},
      {1.3, minutes, "Nach  1 Minuten darf ich dich doch noch nicht gehen lassen..."},
      {1.5, minutes, "Nach  2 Minuten darf ich dich doch noch nicht gehen lassen..."},
      {123, "##!", "123!"},  // too wide: shown whole
      {-4, "###", " -4"},
  };
  for (const Case& c : cases) {
    con.locate(9, 7);
    con.print_number(c.value, c.format);
    EXPECT_EQ(cells_text(con, 9, 7, static_cast<int>(text_length(c.text))), c.text);
    EXPECT_EQ(con.cursor_column(), 7 + static_cast<int>(text_length(c.text)));
  }
}

TEST_F(ConsoleTest, HiddenPageCopiesCellsOnly) {
  con.set_colour(2, 0);
  con.locate(4, 4);
  con.print_text("saved");
  con.save_screen();
  con.clear_screen();
  con.set_colour(12, 3);
  con.set_text_window(2, 20);
  con.locate(8, 9);
  con.restore_screen();
  EXPECT_EQ(cells_text(con, 4, 4, 5), "saved");
  EXPECT_EQ(con.attr_at(4, 4), 0x02);
  EXPECT_EQ(con.cursor_row(), 8);
  EXPECT_EQ(con.cursor_column(), 9);
  EXPECT_EQ(con.foreground(), 12);
  EXPECT_EQ(con.window_top(), 2);
}

TEST_F(ConsoleTest, PaletteEntriesAndReset) {
  con.set_palette(7, 0);
  con.set_palette(15, 36);
  EXPECT_EQ(con.screen().palette[7], 0);
  EXPECT_EQ(con.screen().palette[15], 36);
  EXPECT_EQ(con.screen().palette[6], 20);
  con.reset_palette();
  EXPECT_EQ(con.screen().palette, kDefaultPalette);
}

// --- Keyboard ---------------------------------------------------------------

TEST_F(ConsoleTest, PollKeyGivesEachKeyInItsForm) {
  dev.type_at(0, "aä\r\x1b\b");
  dev.key_at(0, extended_key(scan::up));
  const std::vector<std::string> expected = {"a", "ä", "\r", "\x1b", "\b", extended_key(scan::up),
                                             ""};
  for (const std::string& key : expected) EXPECT_EQ(con.poll_key(), key);
}

// A loop that polls and reads the clock sleeps to the next tick (the clock
// is what it waits for); a key cuts the sleep short.
TEST_F(ConsoleTest, ALoopThatPollsAndReadsTheClockSleepsToTheNextTickOrKey) {
  con.print_text("*");
  int polls = 0;
  while (con.elapsed_seconds() < 2) {
    EXPECT_EQ(con.poll_key(), "");
    ++polls;
  }
  // A short run of polls, then one poll a tick.
  EXPECT_LE(polls, kIdlePollsBeforeSleep + 2 * 18.2 + 2);
  EXPECT_LE(dev.now_seconds(), 2 + 1 / 18.2 + 1e-6);
  EXPECT_LE(dev.wake_ups_between(0, 2), 2 * 18.2 + 2);
  dev.type_at(2.5, "k");
  std::string key;
  while ((key = con.poll_key()).empty()) con.elapsed_seconds();
  EXPECT_EQ(key, "k");
  EXPECT_NEAR(dev.now_seconds(), 2.5, 1e-9);
}

// A loop that only polls keys sees nothing change but keys and the timer's
// handler: it sleeps until a key comes or the handler falls due, with no
// wake-up in between.
TEST_F(ConsoleTest, ALoopThatOnlyPollsKeysSleepsUntilAKeyOrTheHandler) {
  std::vector<double> handled;
  con.every_seconds(2, [&] { handled.push_back(dev.now_seconds()); });
  con.timer_on();
  dev.type_at(7, "k");
  con.print_text("*");
  std::string key;
  while ((key = con.poll_key()).empty()) {
  }
  EXPECT_EQ(key, "k");
  EXPECT_NEAR(dev.now_seconds(), 7, 1e-9);
  // The handler ran at each expiry (every 36 + 0 ticks: 1.978 s).
  ASSERT_EQ(handled.size(), 3u);
  const double interval = 36 / 18.2;
  for (std::size_t i = 0; i < handled.size(); ++i)
    EXPECT_NEAR(handled[i], interval * static_cast<double>(i + 1), 1e-6) << i;
  // Woken only by the handler's expiries and the key.
  EXPECT_EQ(dev.wake_ups_between(0, 7.001), 4);
  // With the timer off a loop that only polls waits for good.
  con.timer_off();
  EXPECT_EQ(run_virtual([&] {
              for (;;) con.poll_key();
            }).kind,
            VirtualExit::Kind::keys_exhausted);
  EXPECT_NEAR(dev.now_seconds(), 7, 1e-9);
}

// A loop that polls after each of 100 items, as the star field does, where
// some items draw nothing (a star behind a box or beyond the edge): it costs
// its write pacing alone, never a tick per idle poll.
class PerItemPolling : public testing::TestWithParam<int> {};

TEST_P(PerItemPolling, CostsOnlyTheWritePacing) {
  const int drawing = GetParam();  // items of each 100 that draw
  VirtualDevice dev;
  Console con(dev);
  constexpr int kFrames = 20;
  for (int frame = 0; frame < kFrames; ++frame) {
    for (int item = 0; item < 100; ++item) {
      if (item < drawing) {
        con.locate(item % 24 + 1, item / 24 + 1);
        con.print_text("*");
      }
      ASSERT_EQ(con.poll_key(), "");
    }
  }
  const double pacing = kFrames * drawing * (kWriteCallCostUs + kWriteCellCostUs) / 1e6;
  EXPECT_NEAR(dev.now_seconds(), pacing, 0.0025);
}

INSTANTIATE_TEST_SUITE_P(ShareOfItemsThatDraw, PerItemPolling, testing::Values(100, 50, 10, 1),
                         [](const testing::TestParamInfo<int>& param_info) {
                           return std::to_string(param_info.param) + "PercentDraw";
                         });

TEST_F(ConsoleTest, PollingWhileDrawingRunsAtThePaceOfTheWrites) {
  for (int i = 0; i < 100; ++i) {
    con.print_text("*");
    EXPECT_EQ(con.poll_key(), "");
  }
  EXPECT_NEAR(dev.now_seconds(), 100 * (kWriteCallCostUs + kWriteCellCostUs) / 1e6, 0.003);
  // Emptying the queue after keys costs no tick either.
  dev.type_at(dev.now_seconds(), "abc");
  const double before = dev.now_seconds();
  while (!con.poll_key().empty()) {
  }
  EXPECT_EQ(dev.now_seconds(), before);
}

TEST_F(ConsoleTest, PollKeyWakesForAKey) {
  dev.type_at(0.01, "k");
  std::string key;
  while ((key = con.poll_key()).empty()) {
  }
  EXPECT_EQ(key, "k");
  EXPECT_NEAR(dev.now_seconds(), 0.01, 1e-9);
}

TEST_F(ConsoleTest, WaitKeySplitsAnExtendedKey) {
  dev.key_at(1, extended_key(scan::del));
  dev.type_at(2, "x");
  EXPECT_EQ(con.wait_key(), std::string(1, '\0'));
  EXPECT_EQ(con.wait_key(), std::string(1, static_cast<char>(scan::del)));
  EXPECT_EQ(con.wait_key(), "x");
  EXPECT_NEAR(dev.now_seconds(), 2, 1e-9);
}

TEST_F(ConsoleTest, TypedAheadKeysAreWaitingAtStart) {
  VirtualDevice next;
  next.type_ahead("j");
  Screen screen;
  screen.at(3, 3).ch = 'Q';
  next.inherit_screen(screen);
  Console second(next);
  EXPECT_EQ(second.char_at(3, 3), 'Q');
  EXPECT_EQ(second.poll_key(), "j");
}

struct LineCase {
  const char* name;
  std::vector<std::string> keys;  // each one a key, or typed text
  std::string result;
};

// Types the case's keys into a fresh console, one entry every 0.1 s, and
// reads with `read` (read_line or read_field) at row 5.
std::string read_case(const LineCase& c, std::string (Console::*read)(std::string_view)) {
  VirtualDevice d;
  double t = 0.1;
  for (const std::string& key : c.keys) d.key_at(t += 0.1, key);
  Console line(d);
  line.locate(5, 1);
  return (line.*read)("> ");
}

TEST_F(ConsoleTest, ReadLineEditing) {
  const std::string left = extended_key(scan::left), right = extended_key(scan::right),
                    home = extended_key(scan::home), end = extended_key(scan::end),
                    del = extended_key(scan::del), up = extended_key(scan::up);
  const LineCase cases[] = {
      {"plain", {"Hallo Welt\r"}, "Hallo Welt"},
      {"umlauts", {"Grüße\r"}, "Grüße"},
      {"backspace", {"abc\b\bX\r"}, "aX"},
      {"backspace on empty", {"\b\bok\r"}, "ok"},
      {"left and insert", {"ac", left, "b\r"}, "abc"},
      {"home and del", {"xabc", home, del, "\r"}, "abc"},
      {"del on the last character", {"abc", left, del, "\r"}, "ab"},
      {"del at the end", {"abc", del, "\r"}, "abc"},
      {"end after home", {"bc", home, "a", end, "d\r"}, "abcd"},
      {"right stops at the end", {"ab", right, right, "c\r"}, "abc"},
      {"left stops at the start", {"b", left, left, "a\r"}, "ab"},
      {"backspace inside", {"abxc", left, "\b\r"}, "abc"},
      {"esc clears", {"weg\x1b", "neu\r"}, "neu"},
      {"other keys ignored", {"a", up, "\tb\r"}, "ab"},
      {"empty", {"\r"}, ""},
  };
  for (const LineCase& c : cases) EXPECT_EQ(read_case(c, &Console::read_line), c.result) << c.name;
}

TEST_F(ConsoleTest, ReadLineLeavesPromptAndTextAndAdvances) {
  fill_row(5, "~");
  con.set_colour(9, 0);
  con.locate(5, 1);
  dev.type_at(0.5, "abcd\b\b\r");
  EXPECT_EQ(con.read_line("> "), "ab");
  // The deleted characters were blanked; beyond them the row is as it was.
  EXPECT_EQ(row(5), "> ab  " + repeat("~", 74));
  EXPECT_EQ(con.attr_at(5, 3), 0x09);
  EXPECT_EQ(con.cursor_row(), 6);
  EXPECT_EQ(con.cursor_column(), 1);
}

TEST_F(ConsoleTest, ReadLineShowsWhereTheCursorIs) {
  con.locate(2, 1);
  dev.type_at(0.5, "ab");
  dev.key_at(0.6, extended_key(scan::left));
  dev.set_time_limit(0.55);
  EXPECT_EQ(run_virtual([&] { con.read_line(""); }).kind, VirtualExit::Kind::time_limit);
  EXPECT_EQ(cells_text(con, 2, 1, 3), "ab_");

  VirtualDevice d;
  d.type_at(0.5, "ab");
  d.key_at(0.6, extended_key(scan::left));
  Console inside(d);
  inside.locate(2, 1);
  EXPECT_EQ(run_virtual([&] { inside.read_line(""); }).kind, VirtualExit::Kind::keys_exhausted);
  EXPECT_EQ(cells_text(inside, 2, 1, 3), "ab ");
  EXPECT_EQ(inside.attr_at(2, 2), 0x70);  // inverted under the cursor
}

TEST_F(ConsoleTest, ReadLineTakesAtMost255Characters) {
  con.locate(1, 1);
  dev.type_at(0.5, repeat("z", 300) + "\r");
  EXPECT_EQ(con.read_line(""), repeat("z", 255));
  EXPECT_EQ(row(4).substr(0, 16), repeat("z", 15) + " ");
  EXPECT_EQ(con.cursor_row(), 5);
}

TEST_F(ConsoleTest, ReadLineScrollsWhenTheTextNeedsAnotherRow) {
  fill_row(23, "u");
  con.locate(24, 1);
  dev.type_at(0.5, repeat("w", 85) + "\r");
  EXPECT_EQ(con.read_line("> "), repeat("w", 85));
  // The text took rows 23-24 after one scroll; Enter's line advance on the
  // bottom row scrolls once more.
  EXPECT_EQ(row(21), repeat("u", 80));
  EXPECT_EQ(row(22), "> " + repeat("w", 78));
  EXPECT_EQ(row(23).substr(0, 8), repeat("w", 7) + " ");
  EXPECT_EQ(row(24), repeat(" ", 80));
  EXPECT_EQ(con.cursor_row(), 24);
}

TEST_F(ConsoleTest, ReadFieldTrimsAndKeepsTheCommaRule) {
  const LineCase cases[] = {
      {"blanks at both ends", {"   Hans Wurst  \r"}, "Hans Wurst"},
      {"comma ends the field", {"ja,   \r"}, "ja"},
      {"text after the comma asks again", {"ja, nein\r", "  doch \r"}, "doch"},
      {"quotes keep commas", {"\"a, b\"\r"}, "a, b"},
      {"quotes then comma", {" \" x \" ,\r"}, " x "},
      {"text after quotes asks again", {"\"a\" b\r", "c\r"}, "c"},
  };
  for (const LineCase& c : cases) EXPECT_EQ(read_case(c, &Console::read_field), c.result) << c.name;
}

TEST_F(ConsoleTest, ReadFieldRejectionOnScreen) {
  con.locate(5, 1);
  dev.type_at(0.5, "a,b\r");
  dev.type_at(1.0, "c\r");
  EXPECT_EQ(con.read_field("> "), "c");
  EXPECT_EQ(row(5).substr(0, 6), "> a,b ");
  EXPECT_EQ(row(6).substr(0, 28), "Korrigieren Sie die Eingabe ");
  EXPECT_EQ(row(7).substr(0, 4), "> c ");
  EXPECT_EQ(con.cursor_row(), 8);
}

// --- Clock ------------------------------------------------------------------

TEST_F(ConsoleTest, TimeTextRoundsToTheNearestSecond) {
  struct Case {
    int hour, minute;
    double second;
    const char* text;
  };
  const Case cases[] = {
      {12, 0, 0.50, "12:00:01"}, {12, 0, 0.49, "12:00:00"}, {9, 5, 7.0, "09:05:07"},
      {23, 59, 59.4, "23:59:59"}, {23, 59, 59.7, "23:59:59"}, {0, 0, 0.0, "00:00:00"},
  };
  for (const Case& c : cases) {
    VirtualDevice d;
    d.set_wall_time(2026, 3, 4, c.hour, c.minute, c.second);
    Console clock(d);
    EXPECT_EQ(clock.time_text(), c.text);
    EXPECT_EQ(clock.date_text(), "03-04-2026");
  }
}

TEST_F(ConsoleTest, ClockAcrossMidnight) {
  VirtualDevice d;
  d.set_wall_time(2026, 12, 31, 23, 59, 59.0);
  Console clock(d);
  const double day_start = clock.seconds_since_midnight();
  const double start = clock.elapsed_seconds();
  EXPECT_NEAR(day_start, 86399.0, 1 / 18.2);
  double now = start;
  while (now - start <= 2) now = clock.elapsed_seconds();
  EXPECT_NEAR(now - start, 2, 1 / 18.2);
  EXPECT_LT(clock.seconds_since_midnight(), 1.1);
  EXPECT_EQ(clock.date_text(), "01-01-2027");
}

TEST_F(ConsoleTest, ClockReadsInTicks) {
  // 1 s is tick 18; the reading is tick / 18.2.
  VirtualDevice d;
  d.set_wall_time(2026, 1, 1, 0, 0, 1.0);
  Console clock(d);
  EXPECT_DOUBLE_EQ(clock.seconds_since_midnight(), 18 / 18.2);
  // The same tick read twice more is a loop's time check and a wait's start
  // reading; read yet again, it waits for the next tick.
  EXPECT_DOUBLE_EQ(clock.elapsed_seconds(), 0);
  EXPECT_DOUBLE_EQ(clock.elapsed_seconds(), 0);
  EXPECT_DOUBLE_EQ(clock.elapsed_seconds(), 1 / 18.2);
}

TEST_F(ConsoleTest, RepeatedClockReadingsSleepTickByTick) {
  const double first = con.elapsed_seconds();
  EXPECT_EQ(con.elapsed_seconds(), first);  // a loop's time check
  EXPECT_EQ(con.elapsed_seconds(), first);  // the start of the next wait
  const double second = con.elapsed_seconds();
  EXPECT_NEAR(second - first, 1 / 18.2, 1e-9);
  // A write in between means the loop is drawing: no sleep.
  con.print_text("x");
  const double third = con.elapsed_seconds();
  EXPECT_LT(third - second, 1 / 18.2 / 2);
  // A pause loop of three seconds ends on the first tick past them.
  const double start = con.seconds_since_midnight();
  while (con.seconds_since_midnight() <= start + 3) {
  }
  EXPECT_NEAR(dev.now_seconds() - (start - 36000), 55 / 18.2, 1e-3);
}

TEST_F(ConsoleTest, KeysWaitingDuringAClockLoopStayQueuedAndTheLoopStillSleeps) {
  dev.type_at(0, "a");
  dev.type_at(0.5, "b");
  const double start = con.elapsed_seconds();
  int readings = 0;
  while (con.elapsed_seconds() - start <= 1) ++readings;
  EXPECT_LE(readings, 60);  // at most three readings a tick, not a spin
  EXPECT_EQ(con.poll_key(), "a");
  EXPECT_EQ(con.poll_key(), "b");
}

TEST_F(ConsoleTest, WritesArePaced) {
  const double before = dev.now_seconds();
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      con.locate(r, c);
      con.print_text("▒");
    }
  const double cost = 2000 * (kWriteCallCostUs + kWriteCellCostUs) / 1e6;
  EXPECT_NEAR(dev.now_seconds() - before, cost, 0.0025);
  // A whole screen of single cells, more than an animation redraws in one
  // pass, fits in one clock tick ...
  EXPECT_LT(cost, 1 / 18.2);
  // ... and, drawn without a wait for longer than a frame, is shown as it
  // goes, a frame each 1/60 s.
  EXPECT_NEAR(dev.frames(), cost * 60, 1);
}

// What is drawn between two waits shows at the second one, whole: a short
// drawing is not shown halfway, however long ago the last frame went out.
TEST_F(ConsoleTest, ShowsAShortDrawingOnlyAtTheNextWait) {
  con.wait_frame(0.5);
  con.wait_frame(0.5);
  const int before = dev.frames();
  for (int r = 5; r <= 7; ++r)
    for (int c = 1; c <= 80; ++c) {
      con.locate(r, c);
      con.print_text("▒");
    }
  EXPECT_GT(dev.now_seconds(), 0.5 + 0.004);  // the writes took their time
  EXPECT_EQ(dev.frames(), before);
  con.wait_frame(0.5);
  EXPECT_EQ(dev.frames(), before + 1);
}

TEST_F(ConsoleTest, WaitFrameKeepsASteadyRateWhateverTheFramesCost) {
  dev.type_at(0, "k");
  std::vector<double> slots;
  for (int frame = 0; frame < 5; ++frame) {
    con.wait_frame(0.05);
    slots.push_back(dev.now_seconds());
    // Frames of different cost: none, a row, a whole screen.
    for (int cell = 0; cell < frame % 3 * 900; ++cell) con.print_text("*");
  }
  for (int frame = 0; frame < 5; ++frame) EXPECT_NEAR(slots[frame], 0.05 * frame, 1e-9);
  // A frame that ran late starts the next slot at once, without a rush of
  // frames to catch up.
  for (int cell = 0; cell < 6000; ++cell) con.print_text("*");
  const double late = dev.now_seconds();
  ASSERT_GT(late, slots.back() + 0.1);
  con.wait_frame(0.05);
  EXPECT_EQ(dev.now_seconds(), late);
  con.wait_frame(0.05);
  EXPECT_NEAR(dev.now_seconds(), late + 0.05, 1e-9);
  // The frames leave the keys waiting.
  EXPECT_EQ(con.poll_key(), "k");
}

TEST_F(ConsoleTest, RandomTakesScriptedDrawsThenItsSeededGenerator) {
  dev.script_random({0.25, 0.75});
  EXPECT_EQ(con.random(), 0.25);
  EXPECT_EQ(con.random(), 0.75);
  VirtualDevice other;
  Console twin(other);
  con.seed_random(4711);
  twin.seed_random(4711);
  std::set<double> values;
  for (int i = 0; i < 1000; ++i) {
    const double r = con.random();
    EXPECT_EQ(r, twin.random());
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
    values.insert(std::floor(r * 10));
  }
  EXPECT_EQ(values.size(), 10u);
  twin.seed_random(4712);
  EXPECT_NE(con.random(), twin.random());
}

// --- Chaining ---------------------------------------------------------------

TEST_F(ConsoleTest, StartProgramHandsOnScreenAndKeys) {
  con.locate(1, 1);
  con.print_text("Bildschirm");
  dev.type_at(0, "xy");
  EXPECT_EQ(con.poll_key(), "x");
  const int stops = dev.stops();
  const VirtualExit exit = run_virtual([&] { con.start_program("plauder"); });
  EXPECT_EQ(exit.kind, VirtualExit::Kind::started);
  EXPECT_EQ(exit.program, "plauder");
  EXPECT_EQ(dev.last_screen(), con.screen());
  EXPECT_EQ(dev.keys_left(), KeyQueue{'y'});
  EXPECT_GT(dev.stops(), stops);
}

TEST_F(ConsoleTest, EndProgramEndsTheRun) {
  const int stops = dev.stops();
  EXPECT_EQ(run_virtual([&] { con.end_program(); }).kind, VirtualExit::Kind::ended);
  EXPECT_GT(dev.stops(), stops);
}

}  // namespace
}  // namespace platform
