#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "plauder_test_kit.h"
#include "maker.h"
#include "plauder.h"

namespace plauder {
namespace {

using testing::attr_of;
using testing::ShownText;
using testing::shows_text;
using testing::heard;
using testing::marked_row;

struct Advert {
  int n;
  bool background_music;             // its music leaves the background mode on
  std::vector<ShownText> texts;      // a few of the screen's texts, as they end up
  std::vector<int> untouched_rows;   // besides rows 1 and 22-25
};

void PrintTo(const Advert& a, std::ostream* os) { *os << "screen " << a.n; }

std::string address_row() {
  const std::string address{platform::kWebAddress};
  return " │█" + std::string(18, ' ') + address + std::string(37 - address.size(), ' ') + "█│";
}

const std::vector<Advert> kAdverts = {
    {1,
     true,
     {{3, 1, " ┌─────────────────────────────────────────────────────────┐", attr_of(11, 1)},
      {4, 1, " │█ ∙     ", attr_of(11, 1)},
      {7, 51, "    ∙░▒▓█│", attr_of(11, 1)},
      {14, 1, " │█▓▒░∙  ■BLOKIX ■DUPLON ■REIHENSPIEL ■PEXO ■QUOBBLE  ∙░▒▓█│", attr_of(11, 1)},
      {18, 1, address_row(), attr_of(11, 1)},
      {20, 1, " └─────────────────────────────────────────────────────────┘", attr_of(11, 1)}},
     {2, 21}},
    {2,
     true,
     {{3, 1, "                    █▀▀▀▄", attr_of(11, 1)},
      {14, 1, "           █     █▄▄▄█▄ █▄▄▄█ ▄▄▄▄█ █▄▄▄▄ █   █", attr_of(11, 1)},
      {15, 28, "▄▄    ▄▄", attr_of(5, 1)},
      {19, 1, "    ▄▄▄▄█ █ █   █ █▄▄▄█", attr_of(11, 1)},
      {19, 28, "▄█▄ █ ▄█▄ █▄▄▄█▄ ", attr_of(5, 1)},
      {19, 45, "▄ ▄ ▄", attr_of(11, 1)}},
     {2, 20, 21}},
    {3,
     true,
     {{4, 1, "     ███▄      ▄███          ▄▄", attr_of(11, 1)},
      {10, 1, "     ██          ██  ██████  ██  ██    ██  ██████", attr_of(11, 1)},
      {12, 1, "     ▄▄█████▄▄                      ██  ██", attr_of(11, 1)},
      {18, 1, "     ▀███████▀██  ▀██████▀  ██████  ██  ██  ██████", attr_of(11, 1)}},
     {2, 3, 11, 19, 20, 21}},
    {4,
     true,
     {{3, 1, "   █▀▀▄      ▄   █▀▀█ █▀▀▄ █▀▄    ▀▀▀█ █▀▄  █▀▀▀", attr_of(15, 1)},
      {9, 1, "    ▄▄▄▄ ▄ ▄█▄ ▄▄▄▄ ▄▄▄▄  ▄▄▄   █     █  █   ", attr_of(15, 1)},
      {20, 1, "         ██ ▀██▀  █  ▀█ █▄▄▄ █ █  █ █▄▄▄", attr_of(15, 1)}},
     {2, 7, 16, 21}},
    {5,
     true,
     {{2, 1, "   ▄              ▄ ▄   ", attr_of(15, 1)},
      {6, 1, " █   █ █▀▀█ █▀▀▀▀ █  █ █▀▀▀▄  █▀▀▀▀ ▀▀█▀▀ ▀▀█▀▀ █▀▀▀▀", attr_of(13, 1)},
      {8, 52, " ▀▀▀", attr_of(15, 1)},
      {13, 1, std::string(27, ' '), attr_of(15, 1)},
      {17, 1, " █ █ █ █ ▀ █ █   █ █ █ ▄▄█ █▄ █ █  ▄█ █▄█ █▄█ █ █ █▄█ █   █      ", attr_of(15, 1)},
      {20, 1, "         █▄▄▄▄▄▄  █▄▄▄▄▄▄  █  █▄▄▄▄▄▄  █      █    █     ▄", attr_of(15, 1)}},
     {21}},
    {6,
     false,
     {{6, 1, "                                                         ███▄███", attr_of(4, 1)},
      {11, 1, "  ███▀▀  ▀▀███▀▀  ▀▀███ ███▀     ▀███ ███▀      ███▀       ███", attr_of(14, 1)},
      {12, 1, "  ███      ███      ███ ███       ███ ███       ███        ███", attr_of(15, 1)},
      {18, 1, "  ███               ███ ▀███████████  ███       ▀█████████ ███", attr_of(14, 1)}},
     {2, 3, 4, 5, 19, 20, 21}},
    {7,
     true,
     // The red heart in front, its two cells over the black heart on black,
     // the black heart's right part behind it, the slogan's first row redrawn.
     {{3, 1, "  █▀▀▀▄ █▀▀█ █▀▀█ █▀▀█ █▀▀▀ █   █  █ █▀▀▀ █▀▀█ ▀▀▀█", attr_of(15, 1)},
      {7, 1, "                  ▄█████▄  ▄█████", attr_of(4, 1)},
      {7, 34, "▄", attr_of(4, 0)},
      {7, 35, "█▄  ▄█████▄", attr_of(0, 1)},
      {11, 1, "                   ▀████████████", attr_of(4, 1)},
      {11, 33, "█", attr_of(4, 0)},
      {11, 34, "██████████▀", attr_of(0, 1)},
      {14, 1, "  ▄▄▄▄          ▄  ▄▄", attr_of(7, 1)},
      {14, 22, "   ▀██▀ ", attr_of(4, 1)},
      {14, 30, "   ", attr_of(0, 1)},
      {14, 33, "▄▄ ", attr_of(7, 1)},
      {14, 36, "▄", attr_of(7, 0)},
      {14, 37, "██▀", attr_of(0, 1)},
      {14, 40, "   ▄", attr_of(7, 1)},
      {20, 1, "      █▄▄▄▄▄   █   █  █▄▄▄▄  █      █▄▄▄▄  █▄▄▄▄  █   █", attr_of(7, 1)}},
     {2, 21}},
    {8,
     false,  // its tones are plain play_tone calls
     {{11, 4, std::string(58 * 3, '\0'), attr_of(4, 7)},  // filled in below: 58 upper halves
      {14, 4, " █▀ █ █▀ █▀█ █▀█ █▀ █▀█▀█ █▀█▀ █▀█ █▀ █▀ █▀ █ █▀█ █▀█ █▀█ ", attr_of(12, 7)},
      {17, 4, std::string(58 * 3, '\0'), attr_of(4, 7)}},
     {2, 3, 4, 5, 6, 7, 8, 9, 10, 18, 19, 20, 21}},
};

std::string repeated(std::string_view glyph, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += glyph;
  return s;
}

// The lozenges' wind: two passes, each a sweep from 6000 Hz up to 20000 Hz
// in 281 steps and back down in 351, every step a pair of tones 100 Hz apart,
// each 0.03 ticks (one unit) long.
void expect_wind(const std::vector<platform::Tone>& tones) {
  ASSERT_EQ(tones.size(), 2u * 2 * (281 + 351));
  int units = 0, lowest = tones[0].freq_hz, highest = tones[0].freq_hz;
  for (const platform::Tone& t : tones) {
    units += t.units;
    lowest = std::min(lowest, t.freq_hz);
    highest = std::max(highest, t.freq_hz);
  }
  EXPECT_EQ(units, static_cast<int>(tones.size()));
  EXPECT_EQ(lowest, 6000);
  EXPECT_EQ(highest, 20100);
  // The first tone of each pair: where its sweep turns, it ends a pass half.
  std::vector<int> turns{tones[0].freq_hz};
  int direction = 0;
  for (std::size_t i = 0; i < tones.size(); i += 2) {
    EXPECT_EQ(tones[i + 1].freq_hz, tones[i].freq_hz + 100) << i;
    if (i == 0) continue;
    const int step = tones[i].freq_hz - tones[i - 2].freq_hz;
    if (step == 0) continue;
    const int now = step > 0 ? 1 : -1;
    if (direction != 0 && now != direction) turns.push_back(tones[i - 2].freq_hz);
    direction = now;
  }
  turns.push_back(tones.back().freq_hz - 100);
  EXPECT_EQ(turns, (std::vector<int>{6000, 20000, 6000, 20000, 6000}));
}

class ShownAdvertisement : public ::testing::Test {
 protected:
  // A fresh device, console and chat for every test and every case.
  platform::testing::Rig<Plauder> rig;
  platform::testing::WatchedDevice& dev = rig.dev;
  platform::Console& con = rig.con();
  Plauder& p = rig.program();
  double seconds = 0;

  // Shows screen n the way the break leaves the area: rows 2-21 blue, as
  // the window, with the background blue.
  void show(int n) {
    const auto exit = platform::run_virtual([&] {
      testing::fill_marked_rows(con, 1);
      con.set_text_window(2, 21);
      con.set_colour(15, 1);
      const double start = dev.now_seconds();
      show_advertisement(p, n);
      seconds = dev.now_seconds() - start;
    });
    ASSERT_EQ(exit.kind, platform::VirtualExit::Kind::ended);
  }

  void expect_untouched(int row) {
    EXPECT_EQ(platform::row_text(con, row), marked_row(row)) << "row " << row;
    const int background = row >= 2 && row <= 21 ? 1 : 0;
    for (int c = 1; c <= 80; ++c) {
      ASSERT_EQ(con.attr_at(row, c), attr_of(row % 16, background)) << row << "," << c;
    }
  }
};

class AdvertisementScreen : public ShownAdvertisement,
                            public ::testing::WithParamInterface<Advert> {};

TEST_P(AdvertisementScreen, DrawsItsTextsAndPlaysItsMusic) {
  Advert advert = GetParam();
  if (advert.n == 8) {
    advert.texts[0].text = repeated("▀", 58);
    advert.texts[2].text = repeated("▄", 58);
  }
  show(advert.n);

  for (const ShownText& t : advert.texts) EXPECT_TRUE(shows_text(con, t));
  for (int row : {1, 22, 23, 24, 25}) expect_untouched(row);
  for (int row : advert.untouched_rows) expect_untouched(row);

  if (advert.n == 8) {
    expect_wind(heard(dev));
  } else {
    EXPECT_FALSE(dev.tones().empty());
  }
  EXPECT_EQ(con.music_settings().background, advert.background_music);
}

INSTANTIATE_TEST_SUITE_P(AllEight, AdvertisementScreen, ::testing::ValuesIn(kAdverts));

// The maker's name in small block letters above "Software", underlined, and
// the frame's right part: nothing beyond column 60.
TEST_F(ShownAdvertisement, GamesScreenSpellsTheMakerInBlockLetters) {
  show(1);
  for (int row = 4; row <= 7; ++row) {
    const std::string word = platform::cells_text(con, row, 11, 40);
    for (std::size_t i = 0; i < word.size();) {
      const std::size_t n = word[i] == ' ' ? 1 : 3;
      const std::string glyph = word.substr(i, n);
      EXPECT_TRUE(glyph == " " || glyph == "█" || glyph == "▀" || glyph == "▄")
          << "row " << row << ": " << word;
      i += n;
    }
    EXPECT_NE(platform::trim_blanks(word), "") << "row " << row;
  }
  // The word lies over the underline of row 8 (columns 12-50).
  for (int row = 4; row <= 7; ++row) EXPECT_EQ(platform::cells_text(con, row, 11, 1), " ");
  for (int row = 3; row <= 20; ++row) {
    EXPECT_EQ(platform::cells_text(con, row, 61, 20), marked_row(row, 20)) << "row " << row;
  }
  EXPECT_EQ(platform::cells_text(con, 18, 22, static_cast<int>(platform::kWebAddress.size())),
            std::string(platform::kWebAddress));
}

// Screen 6's music names no mode and no tempo: it plays in the mode and at
// the tempo the music before it left, here screen 1's (background, T 150).
TEST_F(ShownAdvertisement, ScreenSixPlaysWithTheSettingsTheMusicBeforeLeft) {
  const auto units = [](const std::vector<platform::Tone>& tones, std::size_t from) {
    int total = 0;
    for (std::size_t i = from; i < tones.size(); ++i) total += tones[i].units;
    return total;
  };
  show(6);
  const int fresh_units = units(heard(dev), 0);
  ASSERT_GT(fresh_units, 0);
  // In the foreground mode of a fresh program the screen waits for its music.
  EXPECT_GE(seconds, fresh_units / 400.0 - 0.1);

  testing::Rig<Plauder> after;
  after.run([&](Plauder& q) {
    q.con.set_text_window(2, 21);
    q.con.set_colour(15, 1);
    show_advertisement(q, 1);
    const std::size_t before = after.dev.tones().size();
    show_advertisement(q, 6);
    EXPECT_NEAR(units(heard(after.dev), before), fresh_units * 120.0 / 150, fresh_units * 0.03);
  });
  EXPECT_TRUE(after.con().music_settings().background);
}

// The red heart follows the black one after a one-second beat.
TEST_F(ShownAdvertisement, TonicScreenWaitsOneSecondBeforeTheRedHeart) {
  show(7);
  platform::MusicSettings settings;
  const std::size_t beat = platform::translate_music("MB MS O0 L7 C", settings).size();
  ASSERT_GT(dev.tones().size(), beat);
  const std::int64_t gap_us = dev.tones()[beat].at_us - dev.tones()[0].at_us;
  EXPECT_GE(gap_us, 1'000'000);
  EXPECT_LT(gap_us, 1'300'000);
  EXPECT_GE(seconds, 1.0);
}

}  // namespace
}  // namespace plauder
