#include "star_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console_test_kit.h"
#include "drawing.h"

namespace auftakt {
namespace {

using platform::testing::attr_of;
using platform::testing::draw;
using platform::testing::Rig;

constexpr int kDarkGrey = 8, kLightGrey = 7, kWhite = 15;

// A sky with every star parked beyond the right edge of row 3, where it
// takes 80 frames to come round again, so that a test can place the stars it
// watches without the others getting in the way.
struct StarRig : Rig<Auftakt> {
  Auftakt& a = program();
  StarRig() {
    fill_sky(con());
    for (Star& star : a.stars) star = {82, 3};
  }
  std::string cell(int row, int column) { return cells(row, column, 1); }
};

TEST(FillSky, BlanksRowsOneToTwentyFourCellByCell) {
  Rig<Auftakt> rig;
  platform::Screen left;
  for (auto& cell : left.cells) cell = {'#', 0x1E};
  rig.dev.inherit_screen(left);
  fill_sky(rig.con());
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(rig.row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(platform::testing::row_attrs(rig.con(), row), std::vector<int>(80, 0)) << row;
  }
  EXPECT_EQ(rig.row(25), std::string(80, '#'));
}

// Each row's depth: its colour and how many columns its stars move a frame.
TEST(StarFrame, EachRowDriftsAtItsDepth) {
  const std::vector<int> far{3, 4, 9, 12, 15, 19, 20, 23}, middle{1, 6, 7, 10, 18, 22};
  StarRig rig;
  for (int row = 1; row <= 24; ++row) rig.a.stars[static_cast<std::size_t>(row)] = {40, static_cast<std::int16_t>(row)};
  star_frame(rig.a, false);
  for (int row = 1; row <= 24; ++row) {
    const bool is_far = std::find(far.begin(), far.end(), row) != far.end();
    const bool is_middle = std::find(middle.begin(), middle.end(), row) != middle.end();
    const int speed = is_far ? 1 : is_middle ? 2 : 3;
    const int colour = is_far ? kDarkGrey : is_middle ? kLightGrey : kWhite;
    EXPECT_EQ(rig.a.stars[static_cast<std::size_t>(row)].column, 40 - speed) << row;
    EXPECT_EQ(rig.cell(row, 40 - speed), "·") << row;
    EXPECT_EQ(rig.con().attr_at(row, 40 - speed), attr_of(colour, 0)) << row;
  }
}

// A star that leaves the left edge comes back at 80, 81 or 82 unseen, and
// from there moves on at its speed, shown once it is on the screen.
TEST(StarFrame, ReentersAtTheRightEdgeWithoutBeingDrawn) {
  for (const int entry : {80, 81, 82}) {
    StarRig rig;
    Star& star = rig.a.stars[0];
    star = {3, 2};  // a near row: 3 columns a frame
    rig.dev.script_random({draw(entry, 3, 80)});
    star_frame(rig.a, false);
    EXPECT_EQ(star.column, entry);
    EXPECT_EQ(rig.row(2), std::string(80, ' ')) << entry;
    star_frame(rig.a, false);
    EXPECT_EQ(star.column, entry - 3);
    EXPECT_EQ(rig.cell(2, entry - 3), "·") << entry;
  }
}

// Stars pass behind everything that is not sky: the box, its shadow, a
// character on black, a blank in another colour. Checked on every frame
// shown, and after the stars are erased.
TEST(StarFrame, DrawsOnlyOnSkyAndEraseLeavesTheRestAlone) {
  Rig<Auftakt> rig;
  Auftakt& a = rig.program();
  create_stars(a);
  platform::Console& con = rig.con();
  fill_sky(con);
  draw_box_frame(con);
  for (int row = 10; row <= 12; ++row) box_row(con, row, std::string(39, 'x'), 0, 7);
  con.set_colour(0, 0);
  platform::print_at(con, 2, 5, std::string(70, '-'));  // a near row
  con.set_colour(0, 1);
  platform::print_at(con, 3, 5, std::string(70, ' '));  // a far row
  const platform::Screen before = con.screen();

  int frames = 0;
  rig.dev.watcher = [&](const platform::Screen& shown) {
    ++frames;
    for (int row = 1; row <= 24; ++row) {
      for (int c = 1; c <= 80; ++c) {
        const platform::Cell was = before.at(row, c), now = shown.at(row, c);
        if (was.ch != ' ' || was.attr != 0) {
          ASSERT_EQ(now, was) << row << ":" << c;
        } else if (now.ch != ' ') {
          ASSERT_EQ(now.ch, kStarCode) << row << ":" << c;
        }
      }
    }
  };
  rig.run([&](Auftakt&) {
    star_wait(a, 2, false);
    erase_stars(a);
  });
  EXPECT_GT(frames, 30);
  EXPECT_EQ(con.screen().cells, before.cells);
}

// A star whose cell was overwritten is not erased: the new content stays,
// and the star shows again further on.
TEST(EraseStars, KeepsACellThatNoLongerShowsTheStar) {
  StarRig rig;
  Star& star = rig.a.stars[0];
  star = {40, 2};
  star_frame(rig.a, false);
  ASSERT_EQ(rig.cell(2, 37), "·");
  rig.con().set_colour(0, 0);
  platform::print_at(rig.con(), 2, 37, "Q");
  erase_stars(rig.a);
  EXPECT_EQ(rig.cell(2, 37), "Q");
  star_frame(rig.a, false);
  EXPECT_EQ(rig.cell(2, 37), "Q");
  EXPECT_EQ(rig.cell(2, 34), "·");
  erase_stars(rig.a);
  EXPECT_EQ(rig.row(2), std::string(36, ' ') + "Q" + std::string(43, ' '));
}

// With keys allowed a waiting key ends the wait in its first frame, at the
// star after which it was read; without, the stars move on and the key waits.
TEST(StarWait, ReadsAKeyOnlyWhenAllowed) {
  for (const bool keys_allowed : {true, false}) {
    StarRig rig;
    rig.a.stars[0] = {40, 3};  // far rows: a column a frame
    rig.a.stars[1] = {40, 4};
    rig.dev.type_at(0, "x");
    const double start = rig.dev.now_seconds();
    rig.run([&](Auftakt& a) { star_wait(a, keys_allowed ? 3600 : 1, keys_allowed); });
    if (keys_allowed) {
      EXPECT_EQ(rig.a.stars[0].column, 39);
      EXPECT_EQ(rig.a.stars[1].column, 40);
    } else {
      EXPECT_LT(rig.a.stars[0].column, 40 - 15);
      EXPECT_EQ(rig.a.stars[1].column, rig.a.stars[0].column);
    }
    EXPECT_NEAR(rig.dev.now_seconds() - start, keys_allowed ? 0.0 : 1.0, 0.1) << keys_allowed;
    EXPECT_EQ(rig.con().poll_key(), keys_allowed ? "" : "x") << keys_allowed;
  }
}

// Frames follow each other 50 ms apart, whether the sky is empty or nearly
// all covered and whether keys are read or not; star_wait(0, ...) is one
// frame; the colour is 0 on 7 afterwards.
TEST(StarWait, KeepsAStrideOfTwentyFramesASecond) {
  struct Case {
    bool covered, keys_allowed;
  };
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    Rig<Auftakt> rig;
    Auftakt& a = rig.program();
    create_stars(a);
    fill_sky(rig.con());
    if (c.covered) {
      rig.con().set_colour(7, 7);
      for (int row = 1; row <= 24; ++row) platform::print_at(rig.con(), row, 1, std::string(79, ' '));
    }
    a.stars[0] = {82, 3};  // one column a frame
    rig.run([&](Auftakt&) {
      star_wait(a, 0, c.keys_allowed);
      EXPECT_EQ(a.stars[0].column, 81);
      const double start = rig.dev.now_seconds();
      star_wait(a, 2, c.keys_allowed);
      const int frames = 81 - a.stars[0].column;
      const double seconds = rig.dev.now_seconds() - start;
      EXPECT_NEAR(frames / seconds, 20.0, 1.0) << c.covered << c.keys_allowed;
      EXPECT_NEAR(seconds, 2.0, 0.1) << c.covered << c.keys_allowed;
      EXPECT_EQ(rig.con().foreground(), 0);
      EXPECT_EQ(rig.con().background(), 7);
      rig.con().set_colour(14);
      EXPECT_EQ(rig.con().background(), 7);
    });
  }
}

// An animation step reaches the screen whole: each frame of 100 stars over
// the box is shown once, at the wait that begins the next frame, never in
// the middle of the moves (which take a few milliseconds of write time).
TEST(StarFrame, EachStepIsShownOnceAndWhole) {
  for (const bool keys_allowed : {false, true}) {
    Rig<Auftakt> rig;
    Auftakt& a = rig.program();
    create_stars(a);
    fill_sky(rig.con());
    draw_box_frame(rig.con());
    star_frame(a, keys_allowed);  // the first frame: its slot starts here
    int presents = 0;
    rig.dev.watcher = [&](const platform::Screen&) { ++presents; };
    constexpr int kSteps = 40;
    const double start = rig.dev.now_seconds();
    for (int step = 0; step < kSteps; ++step) star_frame(a, keys_allowed);
    EXPECT_EQ(presents, kSteps) << keys_allowed;
    EXPECT_NEAR(rig.dev.now_seconds() - start, kSteps * 0.05, 0.01) << keys_allowed;
  }
}

// Each frame stays up for its whole slot, also the first one after the gag
// has spent a while without frames (here: waiting for a key).
TEST(StarWait, EveryFrameIsShownForItsSlot) {
  StarRig rig;
  rig.a.stars[0] = {60, 4};  // one column a frame
  std::vector<double> changes;  // when the star was first shown in a new place
  int shown_at = 0;
  rig.dev.watcher = [&](const platform::Screen& screen) {
    for (int c = 1; c <= 80; ++c) {
      if (screen.at(4, c).ch == kStarCode && c != shown_at) {
        shown_at = c;
        changes.push_back(rig.dev.now_seconds());
      }
    }
  };
  rig.run([&](Auftakt& a) {
    star_wait(a, 0, false);
    rig.dev.type_at(rig.dev.now_seconds() + 0.3, "k");
    a.con.wait_key();
    changes.clear();
    star_wait(a, 1, false);
  });
  ASSERT_GE(changes.size(), 15u);
  for (std::size_t i = 1; i < changes.size(); ++i) {
    EXPECT_NEAR(changes[i] - changes[i - 1], 0.05, 0.005) << i;
  }
}

TEST(WaitKeyWithStars, ReturnsTheKeyWithinAFrameExtendedKeysWhole) {
  StarRig rig;
  const double start = rig.dev.now_seconds();
  rig.dev.key_at(start + 0.5, platform::extended_key(platform::scan::up));
  rig.dev.type_at(start + 0.5, "j");
  std::string first, second;
  double first_at = 0;
  rig.run([&](Auftakt& a) {
    first = wait_key_with_stars(a);
    first_at = rig.dev.now_seconds();
    second = wait_key_with_stars(a);
  });
  EXPECT_EQ(first, platform::extended_key(platform::scan::up));
  EXPECT_EQ(second, "j");
  EXPECT_NEAR(first_at - start, 0.5, 0.06);
}

// A key typed ahead is read after one frame of stars, not before it.
TEST(WaitKeyWithStars, MovesTheStarsOnceBeforeAKeyTypedAhead) {
  StarRig rig;
  rig.a.stars[0] = {40, 3};  // one column a frame
  rig.dev.type_at(rig.dev.now_seconds(), "k");
  std::string key;
  rig.run([&](Auftakt& a) { key = wait_key_with_stars(a); });
  EXPECT_EQ(key, "k");
  EXPECT_EQ(rig.a.stars[0].column, 39);
}

TEST(BoxDrawing, FrameRowsAndShadow) {
  Rig<Auftakt> rig;
  platform::Console& con = rig.con();
  fill_sky(con);
  draw_box_frame(con);
  box_row(con, 11, std::string(39, 'T'), 1, 7);
  EXPECT_EQ(con.foreground(), 1);
  EXPECT_EQ(con.background(), 7);

  const std::vector<platform::testing::ShownText> cells{
      {9, 21, " ", 0x00},       {9, 22, "▄", 0x09},  {9, 23, "▄", 0x07},
      {9, 60, "▄", 0x0B},       {9, 61, " ", 0x00},  {11, 22, "T", 0x71},
      {11, 60, "T", 0x71},      {11, 61, " ", 0x08}, {11, 62, "█", 0x08},
      {11, 63, " ", 0x00},      {13, 22, "▀", 0x03}, {13, 40, "▀", 0x07},
      {13, 60, "▀", 0x01},      {13, 61, " ", 0x08}, {13, 62, "█", 0x08},
      {14, 22, " ", 0x00},      {14, 23, "▀", 0x08}, {14, 62, "▀", 0x08},
      {14, 63, " ", 0x00},      {10, 22, " ", 0x00},
  };
  for (const auto& e : cells) EXPECT_TRUE(platform::testing::shows_text(con, e));
  EXPECT_EQ(platform::testing::row_attrs(con, 9, 23, 37), std::vector<int>(37, 0x07));

  draw_red_frame(con);
  EXPECT_EQ(platform::testing::row_attrs(con, 9, 22, 39), std::vector<int>(39, 0x0C));
  EXPECT_EQ(platform::testing::row_attrs(con, 13, 22, 39), std::vector<int>(39, 0x0C));
  EXPECT_EQ(rig.cells(13, 61, 2), " █");
  EXPECT_EQ(con.foreground(), 12);
  EXPECT_EQ(con.background(), 4);
}

}  // namespace
}  // namespace auftakt
