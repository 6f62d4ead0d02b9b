#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plauder_test_kit.h"
#include "plauder.h"

namespace plauder {
namespace {

using testing::attr_of;
using testing::frame_text;
using testing::marked_row;

constexpr int kBlocks = 80;
constexpr int kDots = 79 * 20;

const std::array<std::string, 7> kWerbung{
    "       ██         ██                   ██",
    "       ██         ██                   ██",
    "       ██         ██  ▄▄▄▄▄▄▄  ▄▄▄▄▄▄  ██▄▄▄▄▄  ▄▄   ▄▄  ▄▄▄▄▄▄▄  ▄▄▄▄▄▄▄",
    "       ██  █████  ██  ██▀▀▀██  ██▀▀▀▀  ██▀▀▀██  ██   ██  ██▀▀▀██  ██▀▀▀██",
    "       ██  ██ ██  ██  ██▀▀▀▀▀  ██      ██   ██  ██   ██  ██   ██  ██   ██",
    "       ██████ ██████  ███████  ██      ███████  ███████  ██   ██  ███████",
    "       ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄██",
};

const std::string kBar =
    std::string(17, ' ') + "BLEIB DRAN! - Gleich geht's weiter!" + std::string(28, ' ');

// The colour of dot i in the scripted breaks.
int dot_colour(int i) { return i % 29 + 2; }

// Scripted draws for one break: the block columns, the dot colours (dot i
// gets colour i mod 29 + 2) and the advertisement draws.
std::vector<double> break_draws(std::vector<int> advertisement_draws) {
  std::vector<double> draws(kBlocks, 0.5);
  for (int i = 0; i < kDots; ++i) draws.push_back(platform::testing::draw(dot_colour(i), 29, 2));
  for (int n : advertisement_draws) draws.push_back(platform::testing::draw(n, 8));
  return draws;
}

class AdBreakTest : public ::testing::Test {
 protected:
  // A fresh device, console and chat for every test and every case.
  platform::testing::Rig<Plauder> rig;
  platform::testing::WatchedDevice& dev = rig.dev;
  platform::Console& con = rig.con();
  Plauder& p = rig.program();

  // A chat screen: every row marked, the chat's window and colours.
  void chat_screen() {
    testing::fill_marked_rows(con, 0);
    con.set_text_window(2, 20);
    con.set_colour(9, 0);
  }

  void run(const std::function<void()>& body) {
    const auto exit = platform::run_virtual(body);
    ASSERT_EQ(exit.kind, platform::VirtualExit::Kind::ended);
  }
};

// Where the chat may stand when the break begins.
struct Situation {
  const char* name;
  std::function<void(platform::Console&)> arrange;
};

void PrintTo(const Situation& s, std::ostream* os) { *os << s.name; }

const std::string k80(80, '=');

const std::vector<Situation> kSituations{
    {"inside a line", [](platform::Console& con) { con.locate(12, 5); }},
    {"in a reply in light cyan",
     [](platform::Console& con) {
       con.locate(15, 1);
       con.set_colour(11, 0);
       con.print_text("Ich bin ");
     }},
    {"at the start of the bottom row", [](platform::Console& con) { con.locate(20, 1); }},
    {"after column 80 of the bottom row",
     [](platform::Console& con) {
       con.locate(20, 1);
       con.print_text(k80);
     }},
    {"after column 80 above the bottom row",
     [](platform::Console& con) {
       con.locate(14, 1);
       con.print_text(k80);
     }},
    {"after the prompt's line advance", [](platform::Console& con) { con.print_line(); }},
};

// What the chat may do next: write at the cursor, or first advance the line.
const std::vector<std::function<void(platform::Console&)>> kGoingOn{
    [](platform::Console& con) {
      con.print_text("xy");
      con.print_line();
      con.print_line("z");
    },
    [](platform::Console& con) {
      con.print_line();
      con.print_line("z");
      con.print_text(k80);
      con.print_line();
    },
};

struct ChatState {
  platform::Screen screen;
  int row, column, foreground, background, top, bottom;
  friend bool operator==(const ChatState&, const ChatState&) = default;
};

ChatState state_of(const platform::Console& con) {
  return {con.screen(),     con.cursor_row(), con.cursor_column(), con.foreground(),
          con.background(), con.window_top(), con.window_bottom()};
}

class AdBreakRestores : public ::testing::TestWithParam<Situation> {};

// Screen (row 22 included), cursor, window and colour are back, and the chat
// goes on exactly as it would have without the break.
TEST_P(AdBreakRestores, TheChatAsItWas) {
  for (std::size_t way = 0; way < kGoingOn.size(); ++way) {
    SCOPED_TRACE(way);
    // The same chat twice: once without the break, once with it.
    testing::Rig<void> plain;
    testing::Rig<Plauder> with_break;
    const auto arrange = [](platform::Console& con) {
      testing::fill_marked_rows(con, 0);
      con.set_text_window(2, 20);
      con.set_colour(9, 0);
      GetParam().arrange(con);
    };
    std::optional<ChatState> before, after, went_on, went_on_plain;
    ASSERT_EQ(plain
                  .run([&](platform::Console& con) {
                    arrange(con);
                    kGoingOn[way](con);
                    went_on_plain = state_of(con);
                  })
                  .exit.kind,
              platform::VirtualExit::Kind::ended);
    ASSERT_EQ(with_break
                  .run([&](Plauder& chat) {
                    arrange(chat.con);
                    before = state_of(chat.con);
                    ad_break(chat);
                    after = state_of(chat.con);
                    kGoingOn[way](chat.con);
                    went_on = state_of(chat.con);
                  })
                  .exit.kind,
              platform::VirtualExit::Kind::ended);
    const platform::Console& con = with_break.con();
    ASSERT_TRUE(before && after && went_on && went_on_plain);
    EXPECT_EQ(after->screen, before->screen);
    EXPECT_EQ(after->row, before->row);
    EXPECT_EQ(after->column, before->column);
    EXPECT_EQ(after->foreground, before->foreground);
    EXPECT_EQ(after->background, before->background);
    EXPECT_EQ(after->top, 2);
    EXPECT_EQ(after->bottom, 20);
    EXPECT_TRUE(*went_on == *went_on_plain)
        << "went on at row " << went_on->row << " instead of " << went_on_plain->row
        << "; rows 19-20:\n" << platform::row_text(con, 19) << "\n" << platform::row_text(con, 20);
  }
}

INSTANTIATE_TEST_SUITE_P(Cursor, AdBreakRestores, ::testing::ValuesIn(kSituations));

// The bar stands on row 22 and the word rises on the magenta the 80th block
// left behind, white, ending on rows 14-20; rows 1 and 23-25 stay the chat's.
TEST_F(AdBreakTest, WerbungRisesWhiteOnMagentaBelowNothingButTheArea) {
  std::optional<platform::Screen> werbung;
  dev.watcher = [&](const platform::Screen& s) {
    if (!werbung && frame_text(s, 20, 1, 73) == kWerbung[6]) werbung = s;
  };
  run([&] {
    chat_screen();
    ad_break(p);
  });
  ASSERT_TRUE(werbung);
  const platform::Screen& s = *werbung;
  for (int i = 0; i < 7; ++i) {
    const int row = 14 + i;
    const int length = static_cast<int>(platform::text_length(kWerbung[i]));
    EXPECT_EQ(frame_text(s, row, 1, length), kWerbung[i]);
    for (int c = 1; c <= length; ++c) ASSERT_EQ(s.at(row, c).attr, attr_of(15, 5)) << row << "," << c;
    for (int c = length + 1; c <= 80; ++c) {
      ASSERT_EQ(s.at(row, c).ch, ' ');
      ASSERT_EQ(s.at(row, c).attr >> 4, 5) << row << "," << c;
    }
  }
  for (int c = 1; c <= 80; ++c) ASSERT_EQ(s.at(21, c).attr, attr_of(15, 5));
  EXPECT_EQ(frame_text(s, 22, 1, 80), kBar);
  for (int c = 1; c <= 80; ++c) ASSERT_EQ(s.at(22, c).attr, attr_of(1, 7));
  for (int row : {1, 23, 24, 25}) EXPECT_EQ(frame_text(s, row, 1, 80), marked_row(row));
}

// Each block sounds 200 Hz times its column (columns 1-69) for 0.1 tick and
// climbs four rows; when the word has risen, the last three blocks stand four
// rows above one another in their colour pairs (2, 3), (3, 4) and (4, 5).
TEST_F(AdBreakTest, BlocksClimbFourRowsWithTonesRisingWithTheirColumn) {
  std::vector<double> draws;
  std::vector<int> columns;
  for (int i = 0; i < kBlocks; ++i) {
    const int x = i == 0 ? 69 : (i * 7) % 69 + 1;
    columns.push_back(x);
    draws.push_back(x == 69 ? 0.99999 : (x - 1 + 0.01) / 69);
  }
  std::vector<double> rest = break_draws({2});
  draws.insert(draws.end(), rest.begin() + kBlocks, rest.end());
  dev.script_random(draws);
  std::optional<platform::Screen> werbung;
  dev.watcher = [&](const platform::Screen& s) {
    if (!werbung && frame_text(s, 20, 1, 73) == kWerbung[6]) werbung = s;
  };
  run([&] {
    chat_screen();
    ad_break(p);
  });

  std::vector<platform::Tone> tones = testing::heard(dev);
  ASSERT_GE(tones.size(), static_cast<std::size_t>(kBlocks));
  tones.resize(kBlocks);
  std::vector<platform::Tone> expected;
  for (int x : columns) expected.push_back({200 * x, 2});
  EXPECT_EQ(tones, expected);

  ASSERT_TRUE(werbung);
  struct Standing {
    int block, top_row, foreground, background;
  };
  for (const Standing& b : {Standing{79, 10, 4, 5}, {78, 6, 3, 4}, {77, 2, 2, 3}}) {
    const int x = columns[b.block];
    for (int row = b.top_row; row < b.top_row + 4; ++row) {
      EXPECT_EQ(frame_text(*werbung, row, x, 10), "██████████") << "block " << b.block + 1;
      for (int c = x; c < x + 10; ++c) {
        ASSERT_EQ(werbung->at(row, c).attr, attr_of(b.foreground, b.background)) << row << "," << c;
      }
      // The rows it left behind are blank in its background.
      const int beside = x > 1 ? x - 1 : x + 10;
      if (row > b.top_row) {
        EXPECT_EQ(werbung->at(row, beside).ch, ' ');
        EXPECT_EQ(werbung->at(row, beside).background(), b.background) << row << "," << beside;
      }
    }
  }
}

// The dot field ends as a triangle of coloured dots in the upper right corner
// on blue; the games screen covers only columns 1-60, so it stays visible.
TEST_F(AdBreakTest, DotFieldLeavesATriangleInTheUpperRightCorner) {
  std::optional<platform::Screen> shown;
  dev.watcher = [&](const platform::Screen& s) {
    if (frame_text(s, 3, 2, 1) == "┌" && s.at(2, 1).ch == ' ') shown = s;
  };
  dev.script_random(break_draws({1}));
  run([&] {
    chat_screen();
    ad_break(p);
  });
  ASSERT_TRUE(shown);
  const platform::Screen& s = *shown;
  for (int r = 2; r <= 21; ++r) {
    for (int c = (r == 2 || r == 21) ? 1 : 61; c <= 80; ++c) {
      const bool dot = r <= 20 && c >= r + 59 && c <= 79;
      const int drawn = (c - 1) * 20 + (r + 80 - c - 2);  // printed at row r + 80 - c
      EXPECT_EQ(frame_text(s, r, c, 1), dot ? "·" : " ") << r << "," << c;
      if (dot) {
        EXPECT_EQ(s.at(r, c).attr, attr_of(dot_colour(drawn), 1)) << r << "," << c;
      } else {
        EXPECT_EQ(s.at(r, c).background(), 1) << r << "," << c;
      }
    }
  }
  EXPECT_EQ(frame_text(s, 22, 1, 80), kBar);
  EXPECT_EQ(p.ads.last_ad, 1);
}

// The spiral blackens the whole area, starting at its rim.
TEST_F(AdBreakTest, SpiralBlackensTheAreaFromTheOutsideIn) {
  struct Watch {
    int row, column;
    int frame = -1;
  };
  // The first round, with its left column climbing from the bottom, then the
  // second round and a cell near the middle.
  std::vector<Watch> order{{2, 1},  {2, 80}, {21, 80}, {21, 1},
                           {20, 1}, {3, 1},  {3, 2},   {11, 40}};
  std::optional<platform::Screen> black;
  int frame = 0;
  auto blackened = [](const platform::Screen& s, int r, int c) {
    return s.at(r, c).ch == 219 && s.at(r, c).attr == 0;
  };
  dev.watcher = [&](const platform::Screen& s) {
    ++frame;
    for (Watch& w : order) {
      if (w.frame < 0 && blackened(s, w.row, w.column)) w.frame = frame;
    }
    if (blackened(s, 2, 1) && frame_text(s, 22, 1, 80) == kBar) black = s;
  };
  run([&] {
    chat_screen();
    ad_break(p);
  });
  ASSERT_TRUE(black);
  for (int r = 2; r <= 21; ++r) {
    for (int c = 1; c <= 80; ++c) ASSERT_TRUE(blackened(*black, r, c)) << r << "," << c;
  }
  for (std::size_t i = 0; i < order.size(); ++i) {
    ASSERT_GT(order[i].frame, 0) << order[i].row << "," << order[i].column;
    if (i > 0) {
      EXPECT_LE(order[i - 1].frame, order[i].frame) << order[i].row << "," << order[i].column;
    }
  }
  EXPECT_LT(order.front().frame, order.back().frame);
}

// Apart from its one- and three-second pauses and the blocks' tones, the
// break draws its thousands of cells without waiting.
TEST_F(AdBreakTest, DrawsWithoutWaitsBeyondItsPausesAndTones) {
  dev.script_random(break_draws({1}));  // an advertisement without music
  double lasted = 0;
  run([&] {
    chat_screen();
    const double start = dev.now_seconds();
    ad_break(p);
    lasted = dev.now_seconds() - start;
  });
  const double tones = kBlocks * 2 / 400.0;  // 0.1 ticks are 2 units each
  EXPECT_GE(lasted, 1 + 3 + tones - 2 / 400.0);
  EXPECT_LT(lasted, 1 + 3 + tones + 0.2);
}

// The screen drawn is never one of the last two shown.
TEST_F(AdBreakTest, SkipsTheLastTwoAdvertisements) {
  p.ads.last_ad = 3;
  p.ads.previous_ad = 5;
  dev.script_random(break_draws({3, 5, 3, 7}));
  run([&] {
    chat_screen();
    ad_break(p);
  });
  EXPECT_EQ(p.ads.last_ad, 7);
  EXPECT_EQ(p.ads.previous_ad, 3);
}

// Armed as the chat arms it, the break comes a full minute after the timer
// went on and a full minute after the end of the previous break; any three
// breaks in a row show three different screens; keys typed during a break
// wait for the chat.
TEST_F(AdBreakTest, ComesEveryMinuteAfterTheLastOneWithThreeDifferentScreens) {
  for (double seed : {1.0, 2.0, 3.0, 4.0}) {
    SCOPED_TRACE(seed);
    testing::Rig<Plauder> seeded;
    struct Break {
      double start, end;
      int shown;
    };
    std::vector<Break> breaks;
    double armed = 0, key_read_at = -1;
    seeded.dev.type_at(63.0, "k");
    const auto outcome = seeded.run([&](Plauder& chat) {
      platform::Console& timer_con = chat.con;
      timer_con.seed_random(seed);
      armed = timer_con.elapsed_seconds();
      timer_con.every_seconds(60, [&chat] { ad_break(chat); });
      timer_con.timer_on();
      double t = timer_con.elapsed_seconds();
      while (breaks.size() < 7) {
        if (timer_con.poll_key() == "k") key_read_at = timer_con.elapsed_seconds();
        const double now = timer_con.elapsed_seconds();
        if (now - t > 3.0) breaks.push_back({t, now, chat.ads.last_ad});
        t = now;
      }
    });
    ASSERT_EQ(outcome.exit.kind, platform::VirtualExit::Kind::ended);
    EXPECT_NEAR(breaks[0].start, armed + 60, 0.12);
    for (std::size_t i = 1; i < breaks.size(); ++i) {
      EXPECT_NEAR(breaks[i].start - breaks[i - 1].end, 60, 0.12) << "break " << i;
    }
    for (std::size_t i = 2; i < breaks.size(); ++i) {
      EXPECT_NE(breaks[i].shown, breaks[i - 1].shown);
      EXPECT_NE(breaks[i].shown, breaks[i - 2].shown);
      EXPECT_NE(breaks[i - 1].shown, breaks[i - 2].shown);
    }
    EXPECT_GT(key_read_at, breaks[0].start + 3);
    EXPECT_NEAR(key_read_at, breaks[0].end, 0.12);
  }
}

// The chat with the break armed as the greeting arms it, at time 0, and
// frames watched for the bar.
class ChatWithBreaks : public AdBreakTest {
 protected:
  std::vector<double> bar_frames;  // virtual times of frames showing the bar

  ChatWithBreaks() {
    p.chat.first_name = "Hans";
    p.chat.chat_time_limit = 600;
    dev.watcher = [this](const platform::Screen& s) {
      if (frame_text(s, 22, 18, 11) == "BLEIB DRAN!") bar_frames.push_back(dev.now_seconds());
    };
  }

  platform::VirtualExit chat() {
    return platform::run_virtual([&] {
      con.set_text_mode();
      con.set_colour(platform::keep, 0);
      con.clear_screen();
      con.set_text_window(2, 20);
      con.locate(12);
      p.chat.chat_start_time = con.elapsed_seconds();
      con.every_seconds(60, [this] { ad_break(p); });
      con.timer_on();
      chat_loop(p);
    });
  }

  int row_showing(std::string_view text) const {
    for (int row = 1; row <= platform::kRows; ++row) {
      if (platform::row_text(con, row).find(text) != std::string::npos) return row;
    }
    return 0;
  }
};

// Typing is never interrupted: the break that fell due at 60 s starts once
// Enter is pressed, before the reply; the line is back and the reply follows
// in its own colour.
TEST_F(ChatWithBreaks, BreakDueWhileTypingComesAfterEnterBeforeTheReply) {
  dev.type_at(50, "Hal");
  dev.type_at(65, "lo");
  dev.type_at(70, "\r");
  EXPECT_EQ(chat().kind, platform::VirtualExit::Kind::keys_exhausted);
  ASSERT_FALSE(bar_frames.empty());
  EXPECT_GE(bar_frames.front(), 70.0);
  EXPECT_LT(bar_frames.front(), 70.5);
  const int typed = row_showing("> Hallo");
  ASSERT_GT(typed, 0);
  EXPECT_EQ(row_showing("BLEIB"), 0);
  // The reply stands below the typed line, in light cyan on black.
  const int reply = typed + 2;
  EXPECT_NE(platform::trim_blanks(platform::row_text(con, reply)), "");
  EXPECT_EQ(con.attr_at(reply, 1), attr_of(11, 0));
}

// The format gag holds the break back; it follows right after the gag.
TEST_F(ChatWithBreaks, FormatGagHoldsTheBreakBack) {
  dev.type_at(55, "\r");
  dev.script_random({platform::testing::draw(10, 26)});  // the empty-line reply that opens the gag
  EXPECT_EQ(chat().kind, platform::VirtualExit::Kind::keys_exhausted);
  ASSERT_FALSE(bar_frames.empty());
  // The gag's pauses add up to 13 seconds and more.
  EXPECT_GE(bar_frames.front(), 55.0 + 13.0);
  EXPECT_GT(row_showing("  ...soll ICH JETZT auch mal ENTER drücken???"), 0);
  EXPECT_EQ(row_showing("BLEIB"), 0);
}

// After the farewell no break comes, however long the end takes.
TEST_F(ChatWithBreaks, NoBreakAfterTheFarewell) {
  p.chat.chat_time_limit = 30;
  dev.type_at(59.5, "Hallo\r");
  EXPECT_EQ(chat().kind, platform::VirtualExit::Kind::ended);
  EXPECT_GT(dev.now_seconds(), 61.0);
  EXPECT_TRUE(bar_frames.empty());
}

}  // namespace
}  // namespace plauder
