#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plauder_test_kit.h"
#include "maker.h"
#include "plauder.h"

namespace plauder {
namespace {

using testing::attr_of;
using testing::heard;
using testing::marked_row;

struct Text {
  int row;
  int column;
  int foreground;
  int background;
  std::string text;
};

struct Advert {
  int n;
  bool background_music;             // its music leaves the background mode on
  std::vector<Text> texts;           // a few of the screen's texts, as they end up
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
     {{3, 1, 11, 1, " ┌─────────────────────────────────────────────────────────┐"},
      {4, 1, 11, 1, " │█ ∙     "},
      {7, 51, 11, 1, "    ∙░▒▓█│"},
      {14, 1, 11, 1, " │█▓▒░∙  ■BLOKIX ■DUPLON ■REIHENSPIEL ■PEXO ■QUOBBLE  ∙░▒▓█│"},
      {18, 1, 11, 1, address_row()},
      {20, 1, 11, 1, " └─────────────────────────────────────────────────────────┘"}},
     {2, 21}},
    {2,
     true,
     {{3, 1, 11, 1, "                    █▀▀▀▄"},
      {14, 1, 11, 1, "           █     █▄▄▄█▄ █▄▄▄█ ▄▄▄▄█ █▄▄▄▄ █   █"},
      {15, 28, 5, 1, "▄▄    ▄▄"},
      {19, 1, 11, 1, "    ▄▄▄▄█ █ █   █ █▄▄▄█"},
      {19, 28, 5, 1, "▄█▄ █ ▄█▄ █▄▄▄█▄ "},
      {19, 45, 11, 1, "▄ ▄ ▄"}},
     {2, 20, 21}},
    {3,
     true,
     {{4, 1, 11, 1, "     ███▄      ▄███          ▄▄"},
      {10, 1, 11, 1, "     ██          ██  ██████  ██  ██    ██  ██████"},
      {12, 1, 11, 1, "     ▄▄█████▄▄                      ██  ██"},
      {18, 1, 11, 1, "     ▀███████▀██  ▀██████▀  ██████  ██  ██  ██████"}},
     {2, 3, 11, 19, 20, 21}},
    {4,
     true,
     {{3, 1, 15, 1, "   █▀▀▄      ▄   █▀▀█ █▀▀▄ █▀▄    ▀▀▀█ █▀▄  █▀▀▀"},
      {9, 1, 15, 1, "    ▄▄▄▄ ▄ ▄█▄ ▄▄▄▄ ▄▄▄▄  ▄▄▄   █     █  █   "},
      {20, 1, 15, 1, "         ██ ▀██▀  █  ▀█ █▄▄▄ █ █  █ █▄▄▄"}},
     {2, 7, 16, 21}},
    {5,
     true,
     {{2, 1, 15, 1, "   ▄              ▄ ▄   "},
      {6, 1, 13, 1, " █   █ █▀▀█ █▀▀▀▀ █  █ █▀▀▀▄  █▀▀▀▀ ▀▀█▀▀ ▀▀█▀▀ █▀▀▀▀"},
      {8, 52, 15, 1, " ▀▀▀"},
      {13, 1, 15, 1, std::string(27, ' ')},
      {17, 1, 15, 1, " █ █ █ █ ▀ █ █   █ █ █ ▄▄█ █▄ █ █  ▄█ █▄█ █▄█ █ █ █▄█ █   █      "},
      {20, 1, 15, 1, "         █▄▄▄▄▄▄  █▄▄▄▄▄▄  █  █▄▄▄▄▄▄  █      █    █     ▄"}},
     {21}},
    {6,
     false,
     {{6, 1, 4, 1, "                                                         ███▄███"},
      {11, 1, 14, 1, "  ███▀▀  ▀▀███▀▀  ▀▀███ ███▀     ▀███ ███▀      ███▀       ███"},
      {12, 1, 15, 1, "  ███      ███      ███ ███       ███ ███       ███        ███"},
      {18, 1, 14, 1, "  ███               ███ ▀███████████  ███       ▀█████████ ███"}},
     {2, 3, 4, 5, 19, 20, 21}},
    {7,
     true,
     // The red heart in front, its two cells over the black heart on black,
     // the black heart's right part behind it, the slogan's first row redrawn.
     {{3, 1, 15, 1, "  █▀▀▀▄ █▀▀█ █▀▀█ █▀▀█ █▀▀▀ █   █  █ █▀▀▀ █▀▀█ ▀▀▀█"},
      {7, 1, 4, 1, "                  ▄█████▄  ▄█████"},
      {7, 34, 4, 0, "▄"},
      {7, 35, 0, 1, "█▄  ▄█████▄"},
      {11, 1, 4, 1, "                   ▀████████████"},
      {11, 33, 4, 0, "█"},
      {11, 34, 0, 1, "██████████▀"},
      {14, 1, 7, 1, "  ▄▄▄▄          ▄  ▄▄"},
      {14, 22, 4, 1, "   ▀██▀ "},
      {14, 30, 0, 1, "   "},
      {14, 33, 7, 1, "▄▄ "},
      {14, 36, 7, 0, "▄"},
      {14, 37, 0, 1, "██▀"},
      {14, 40, 7, 1, "   ▄"},
      {20, 1, 7, 1, "      █▄▄▄▄▄   █   █  █▄▄▄▄  █      █▄▄▄▄  █▄▄▄▄  █   █"}},
     {2, 21}},
    {8,
     false,  // its tones are plain play_tone calls
     {{11, 4, 4, 7, std::string(58 * 3, '\0')},  // filled in below: 58 upper halves
      {14, 4, 12, 7, " █▀ █ █▀ █▀█ █▀█ █▀ █▀█▀█ █▀█▀ █▀█ █▀ █▀ █▀ █ █▀█ █▀█ █▀█ "},
      {17, 4, 4, 7, std::string(58 * 3, '\0')}},
     {2, 3, 4, 5, 6, 7, 8, 9, 10, 18, 19, 20, 21}},
};

std::string repeated(std::string_view glyph, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += glyph;
  return s;
}

std::vector<platform::Tone> wind_tones() {
  std::vector<platform::Tone> tones;
  for (int pass = 0; pass < 2; ++pass) {
    for (int f = 6000; f <= 20000; f += 50) tones.insert(tones.end(), {{f, 1}, {f + 100, 1}});
    for (int f = 20000; f >= 6000; f -= 40) tones.insert(tones.end(), {{f, 1}, {f + 100, 1}});
  }
  return tones;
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

  for (const Text& t : advert.texts) {
    const int length = static_cast<int>(platform::text_length(t.text));
    EXPECT_EQ(platform::cells_text(con, t.row, t.column, length), t.text) << "row " << t.row;
    for (int c = t.column; c < t.column + length; ++c) {
      ASSERT_EQ(con.attr_at(t.row, c), attr_of(t.foreground, t.background))
          << "row " << t.row << " column " << c;
    }
  }
  for (int row : {1, 22, 23, 24, 25}) expect_untouched(row);
  for (int row : advert.untouched_rows) expect_untouched(row);

  if (advert.n == 8) {
    EXPECT_EQ(heard(dev), wind_tones());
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

  platform::VirtualDevice after_dev;
  platform::Console after_con(after_dev);
  Plauder after(after_con);
  platform::run_virtual([&] {
    after_con.set_text_window(2, 21);
    after_con.set_colour(15, 1);
    show_advertisement(after, 1);
    const std::size_t before = after_dev.tones().size();
    show_advertisement(after, 6);
    EXPECT_NEAR(units(heard(after_dev), before), fresh_units * 120.0 / 150, fresh_units * 0.03);
  });
  EXPECT_TRUE(after_con.music_settings().background);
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
