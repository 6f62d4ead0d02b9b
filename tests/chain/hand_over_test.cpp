// The two hand-overs of one run, each program on the virtual face of the
// console: quobble starts auftakt with its picture and the keys typed after
// the command, auftakt starts plauder with its last box (stars removed) and
// all waiting keys but one, and all sound stops each time.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "auftakt.h"
#include "console_test_kit.h"
#include "plauder.h"
#include "quobble.h"

namespace {

using platform::KeyQueue;
using platform::Screen;
using platform::VirtualExit;
using platform::testing::draw;
using platform::testing::frame_text;

// Remembers how many sound stops there had been at the last presented frame
// and at the hand-over.
class HandOverDevice : public platform::VirtualDevice {
 public:
  int stops_at_last_frame = -1;
  int stops_at_hand_over = -1;

  void present(const Screen& screen) override {
    stops_at_last_frame = stops();
    VirtualDevice::present(screen);
  }
  [[noreturn]] void start_program(std::string_view name, const Screen& screen,
                                  const KeyQueue& keys) override {
    stops_at_hand_over = stops();
    VirtualDevice::start_program(name, screen, keys);
  }
};

std::string keys_text(const KeyQueue& keys) { return std::string(keys.begin(), keys.end()); }

bool has_star(const Screen& screen) {
  for (const auto& cell : screen.cells) {
    if (cell.ch == 250) return true;
  }
  return false;
}

// The draws that make auftakt show gag `gag`: 100 stars (column, row), then
// the gag number.
std::vector<double> stars_then_gag(int gag) {
  std::vector<double> draws;
  for (int star = 0; star < 100; ++star) {
    draws.push_back(draw(1 + star % 80, 80));
    draws.push_back(draw(1 + star % 24, 24));
  }
  draws.push_back(draw(gag, 25));
  return draws;
}

struct Chain {
  HandOverDevice quobble_dev, auftakt_dev, plauder_dev;
  VirtualExit quobble_exit, auftakt_exit, plauder_exit;
  // The screens auftakt and plauder start with, and where the chat stood
  // when its run ended.
  std::string auftakt_start, plauder_start, plauder_screen;

  // Boots quobble, types `typed` at its prompt, and runs each program the
  // previous one starts, with the screen and keys that one left.
  void run(const std::string& typed, int gag) {
    quobble_dev.type_at(120, typed);
    platform::Console quobble_con(quobble_dev);
    quobble_exit = platform::run_virtual([&] { quobble::run(quobble_con); });
    if (quobble_exit.kind != VirtualExit::Kind::started) return;

    auftakt_dev.inherit_screen(quobble_dev.last_screen());
    auftakt_dev.type_ahead(keys_text(quobble_dev.keys_left()));
    auftakt_dev.script_random(stars_then_gag(gag));
    platform::Console auftakt_con(auftakt_dev);
    auftakt_start = platform::testing::screen_text(auftakt_con);
    auftakt_exit = platform::run_virtual([&] { auftakt::run(auftakt_con); });
    if (auftakt_exit.kind != VirtualExit::Kind::started) return;

    plauder_dev.inherit_screen(auftakt_dev.last_screen());
    plauder_dev.type_ahead(keys_text(auftakt_dev.keys_left()));
    plauder_dev.set_time_limit(30);
    platform::Console plauder_con(plauder_dev);
    plauder_start = platform::testing::screen_text(plauder_con);
    plauder_exit = platform::run_virtual([&] { plauder::run(plauder_con); });
    plauder_screen = platform::testing::screen_text(plauder_con);
  }
};

TEST(HandOver, ScreenKeysAndSoundAlongTheRoad) {
  Chain chain;
  // Gag 1 goes on after three seconds in which no key is read.
  chain.run("quobble\rab", 1);

  ASSERT_EQ(chain.quobble_exit.kind, VirtualExit::Kind::started);
  EXPECT_EQ(chain.quobble_exit.program, "auftakt");
  EXPECT_EQ(keys_text(chain.quobble_dev.keys_left()), "ab");
  EXPECT_GT(chain.quobble_dev.stops_at_hand_over, chain.quobble_dev.stops_at_last_frame);
  EXPECT_NE(frame_text(chain.quobble_dev.last_screen(), 2, 6, 40).find("Quobble-DOS"),
            std::string::npos);
  // auftakt starts over that picture.
  EXPECT_NE(chain.auftakt_start.find("Quobble-DOS"), std::string::npos) << chain.auftakt_start;

  ASSERT_EQ(chain.auftakt_exit.kind, VirtualExit::Kind::started);
  EXPECT_EQ(chain.auftakt_exit.program, "plauder");
  // One waiting key is taken by the last star frame; the other goes on.
  EXPECT_EQ(keys_text(chain.auftakt_dev.keys_left()), "b");
  EXPECT_GT(chain.auftakt_dev.stops_at_hand_over, chain.auftakt_dev.stops_at_last_frame);
  const Screen& box = chain.auftakt_dev.last_screen();
  EXPECT_EQ(frame_text(box, 10, 22, 39), "  Zu Risiken und Nebenwirkungen lesen  ");
  EXPECT_FALSE(has_star(box));
  // plauder starts with that box on the screen.
  EXPECT_NE(chain.plauder_start.find("  Zu Risiken und Nebenwirkungen lesen  "), std::string::npos)
      << chain.plauder_start;

  // The key handed over does not end the chat's title: it is thrown away
  // before the title waits for one, so the title is still up.
  EXPECT_EQ(chain.plauder_exit.kind, VirtualExit::Kind::time_limit);
  EXPECT_NE(chain.plauder_screen.find("Version 3.00"), std::string::npos) << chain.plauder_screen;
  EXPECT_EQ(chain.plauder_screen.find("Dein Name"), std::string::npos) << chain.plauder_screen;
}

}  // namespace
