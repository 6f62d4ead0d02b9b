#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "auftakt.h"
#include "console_test_kit.h"
#include "gags.h"
#include "star_field.h"

namespace auftakt {
namespace {

using platform::VirtualExit;
using platform::testing::draw;
using platform::testing::Rig;

const std::string kShadowRow = [] {
  std::string row;
  for (int i = 0; i < 40; ++i) row += "▀";
  return row;
}();

// The stars are drawn column first, then row, star by star.
TEST(ProgramStart, CreatesTheStarsColumnThenRow) {
  Rig<Auftakt> rig;
  rig.dev.script_random({draw(5, 80), draw(7, 24), draw(80, 80), draw(24, 24), draw(1, 80),
                         draw(1, 24)});
  create_stars(rig.program());
  const auto& stars = rig.program().stars;
  EXPECT_EQ(stars[0].column, 5);
  EXPECT_EQ(stars[0].row, 7);
  EXPECT_EQ(stars[1].column, 80);
  EXPECT_EQ(stars[1].row, 24);
  EXPECT_EQ(stars[2].column, 1);
  EXPECT_EQ(stars[2].row, 1);
  for (const Star& star : stars) {
    EXPECT_GE(star.column, 1);
    EXPECT_LE(star.column, 80);
    EXPECT_GE(star.row, 1);
    EXPECT_LE(star.row, 24);
  }
}

// The draws of a whole run: 100 stars (column, row), then the gag.
std::vector<double> run_draws(int gag) {
  std::vector<double> draws;
  for (int i = 0; i < kStarCount; ++i) {
    draws.push_back(draw(1 + i % 80, 80));
    draws.push_back(draw(1 + i % 24, 24));
  }
  draws.push_back(draw(gag, 25));
  return draws;
}

bool shows_a_star(const platform::Screen& screen) {
  for (const platform::Cell& cell : screen.cells) {
    if (cell.ch == kStarCode) return true;
  }
  return false;
}

// Going on: the box stays, the stars go, one of the two keys typed ahead is
// taken by the last frame and the other is left for the chat.
TEST(Ending, GoingOnLeavesTheBoxAndOneOfTwoKeys) {
  Rig<Auftakt> rig;
  rig.dev.type_ahead("ab");
  rig.dev.script_random(run_draws(1));
  int frames_with_stars = 0;
  rig.dev.watcher = [&](const platform::Screen& screen) {
    frames_with_stars += shows_a_star(screen);
  };
  const auto outcome = rig.run([](Auftakt& a) { run(a.con); });
  ASSERT_EQ(outcome.exit.kind, VirtualExit::Kind::started);
  // The stars drifted while the box was up: three seconds of frames.
  EXPECT_GT(frames_with_stars, 50);
  EXPECT_EQ(outcome.exit.program, "plauder");
  EXPECT_EQ(rig.dev.keys_left(), platform::KeyQueue{'b'});
  const platform::Screen& left = rig.dev.last_screen();
  EXPECT_FALSE(shows_a_star(left));
  EXPECT_EQ(platform::testing::frame_text(left, 10, 22, 39),
            "  Zu Risiken und Nebenwirkungen lesen  ");
  EXPECT_EQ(platform::testing::frame_text(left, 14, 23, 40), kShadowRow);
}

// A refusal: the farewell over three seconds of stars, rows 15-23 blanked in
// light grey on black under the box, the cursor at row 15, and the end.
TEST(Ending, RefusalClearsBelowTheBoxAndEnds) {
  Rig<Auftakt> rig;
  rig.dev.type_ahead("x");  // not read: the system ends with it unread
  rig.dev.script_random(run_draws(10));
  platform::MusicSettings after_gag;
  double text_until = 0;
  rig.dev.watcher = [&](const platform::Screen&) {
    if (rig.con().music_settings().octave == 1) return;  // the farewell has begun
    after_gag = rig.con().music_settings();
    text_until = rig.dev.now_seconds();
  };
  const auto outcome = rig.run([](Auftakt& a) { run(a.con); });
  ASSERT_EQ(outcome.exit.kind, VirtualExit::Kind::ended);
  EXPECT_FALSE(outcome.returned);
  platform::Console& con = rig.con();
  EXPECT_FALSE(shows_a_star(con.screen()));
  EXPECT_EQ(rig.cells(11, 22, 39), " nicht geladen werden. Bitte versuchen ");
  EXPECT_EQ(rig.cells(14, 23, 40), kShadowRow);
  for (int row = 15; row <= 23; ++row) {
    EXPECT_EQ(rig.row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(platform::testing::row_attrs(con, row), std::vector<int>(80, 0x07)) << row;
  }
  EXPECT_EQ(con.cursor_row(), 15);
  EXPECT_EQ(con.cursor_column(), 1);
  // The opening jingle left background mode and staccato; the farewell, in
  // octave 1 with sixty-fourth notes, came after the gag's second.
  EXPECT_TRUE(after_gag.background);
  EXPECT_EQ(after_gag.articulation, platform::Articulation::staccato);
  EXPECT_EQ(con.music_settings().octave, 1);
  EXPECT_EQ(con.music_settings().length, 64);
  EXPECT_NEAR(rig.dev.now_seconds() - text_until, 3.0, 0.3);
  EXPECT_EQ(rig.dev.beeps(), 1);
  EXPECT_EQ(con.poll_key(), "x");
}

// Gag 2's dots blink; the rest of its row stays steady.
TEST(MessageGag, OnlyTheDotsOfTheMemoryWarningBlink) {
  Rig<Auftakt> rig;
  rig.program();
  draw_box_frame(rig.con());
  too_little_free_ram(rig.program());
  const std::vector<int> attrs = platform::testing::row_attrs(rig.con(), 12, 22, 41);
  for (int i = 0; i < 41; ++i) {
    const int column = 22 + i;
    const bool dot = column >= 51 && column <= 53;
    const int expected = column <= 50 ? 0x70 : column <= 60 ? 0xF0 : 0x08;
    EXPECT_EQ(attrs[static_cast<std::size_t>(i)], expected) << column;
    EXPECT_EQ(rig.cells(12, column, 1) == ".", dot) << column;
  }
  EXPECT_EQ(rig.cells(12, 61, 2), " █");
}

// Gag 16 misspells its rows one by one: after 3 seconds, then 1, then 1,
// and ends 2 seconds after the last.
TEST(MessageGag, OrthographyDecaysRowByRow) {
  Rig<Auftakt> rig;
  Auftakt& a = rig.program();
  create_stars(a);
  fill_sky(rig.con());
  draw_box_frame(rig.con());
  std::vector<std::pair<std::string, double>> shown;
  rig.dev.watcher = [&](const platform::Screen& screen) {
    std::string rows;
    for (int row = 10; row <= 12; ++row) {
      rows += platform::testing::frame_text(screen, row, 22, 39) + "|";
    }
    if (shown.empty() || shown.back().first != rows) shown.push_back({rows, rig.dev.now_seconds()});
  };
  const double start = rig.dev.now_seconds();
  double end = 0;
  rig.run([&](Auftakt& gag) {
    orthography_decays(gag);
    end = rig.dev.now_seconds();
  });
  const std::vector<std::string> expected{
      " Ihre Anwesenheit beeinträchtigt einen |  ordnungsgemäßen Programmablauf - es  |"
      "  können Rechtschreibfehler auftreten  |",
      " Ihre Anwäsenhait beainträchtigt einen |  ordnungsgemäßen Programmablauf - es  |"
      "  können Rechtschreibfehler auftreten  |",
      " Ihre Anwäsenhait beainträchtigt einen |  ordnunksgemeßen Programmalbauf - es  |"
      "  können Rechtschreibfehler auftreten  |",
      " Ihre Anwäsenhait beainträchtigt einen |  ordnunksgemeßen Programmalbauf - es  |"
      "  können Rächtschraibfähler aufträten  |",
  };
  const std::vector<double> at{0, 3, 4, 5};
  ASSERT_EQ(shown.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(shown[i].first, expected[i]) << i;
    EXPECT_NEAR(shown[i].second - start, at[i], 0.15) << i;
  }
  EXPECT_NEAR(end - start, 7, 0.3);
  EXPECT_TRUE(a.waited);
  // The misspelt rows keep the shadow beside them.
  for (int row = 10; row <= 12; ++row) EXPECT_EQ(rig.cells(row, 61, 2), " █") << row;
}

// Gag 21 shows the time as it stands when the box appears, hours with a
// leading zero.
TEST(MessageGag, SystemClockShowsHoursAndMinutes) {
  Rig<Auftakt> rig;
  rig.dev.set_wall_time(2026, 12, 24, 9, 5, 42.0);
  system_clock(rig.program());
  EXPECT_EQ(rig.cells(12, 22, 39), "            auf 09:05 Uhr!!!           ");
}

// Gag 25: a key typed during the bla-bla's second stays waiting and ends the
// empty sky in its first frame; a key typed into the empty sky ends it at
// once. Either key is taken.
TEST(MessageGag, BlaBlaSkyEndsOnAKey) {
  struct Case {
    double key_after;  // seconds after the gag starts
    double gag_seconds;
  };
  for (const Case c : {Case{0.5, 1.0}, Case{4.0, 4.0}}) {
    Rig<Auftakt> rig;
    Auftakt& a = rig.program();
    create_stars(a);
    fill_sky(rig.con());
    draw_box_frame(rig.con());
    const double start = rig.dev.now_seconds();
    rig.dev.type_at(start + c.key_after, "q");
    rig.run([](Auftakt& gag) { bla_bla(gag); });
    EXPECT_NEAR(rig.dev.now_seconds() - start, c.gag_seconds, 0.15) << c.key_after;
    EXPECT_TRUE(a.waited);
    EXPECT_FALSE(a.refused);
    EXPECT_EQ(rig.con().poll_key(), "") << c.key_after;
    EXPECT_EQ(rig.row_of("Bla"), 0);
  }
}

}  // namespace
}  // namespace auftakt
