// A chat on the virtual console for the tests of the chat loop, the reply
// groups and the end sequence: a Plauder with a user's name, scripted keys and
// random draws, and helpers to read what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console_test_kit.h"
#include "plauder.h"
#include "text.h"
#include "virtual_device.h"

namespace plauder::testing {

using platform::testing::draw;

class ChatTest : public ::testing::Test {
 protected:
  ChatTest() {
    p.chat.user_name = "Hans Meier";
    p.chat.first_name = "Hans";
    p.chat.last_name = "Meier";
    p.chat.chat_time_limit = 80;
  }

  struct Outcome {
    platform::VirtualExit exit;
    bool returned = false;  // the code under test returned normally
  };

  // Runs `body` as the chat would: colours and window as during a turn.
  Outcome run(const std::function<void()>& body) {
    Outcome outcome;
    outcome.exit = platform::run_virtual([&] {
      con.set_text_window(2, 20);
      con.set_colour(11, 0);
      body();
      outcome.returned = true;
      con.end_program();
    });
    return outcome;
  }

  // The random draws to come, in the order the program makes them.
  void script(std::vector<double> draws) { dev.script_random(std::move(draws)); }

  std::string screen() const {
    std::string text;
    for (int row = 1; row <= platform::kRows; ++row) text += platform::row_text(con, row) + "\n";
    return text;
  }
  std::string row(int r) const { return platform::row_text(con, r); }
  bool shows(const std::string& text) const { return screen().find(text) != std::string::npos; }
  // The row that shows `text`, or 0.
  int row_of(const std::string& text) const {
    for (int row = 1; row <= platform::kRows; ++row) {
      if (platform::row_text(con, row).find(text) != std::string::npos) return row;
    }
    return 0;
  }
  // The closing screen of the program is up.
  bool ended_in_closing_screen(const Outcome& o) const {
    return !o.returned && o.exit.kind == platform::VirtualExit::Kind::ended &&
           platform::cells_text(con, 11, 33, 18) == "Pseudo-Intelligenz";
  }

  // A fresh device, console and chat for every test and every case.
  platform::testing::Rig<Plauder> rig;
  platform::testing::WatchedDevice& dev = rig.dev;
  platform::Console& con = rig.con();
  Plauder& p = rig.program();
};

}  // namespace plauder::testing
