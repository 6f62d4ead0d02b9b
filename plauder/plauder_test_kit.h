// Test kit of plauder, on the platform's rig: a chat with a user's name as
// the chat loop, the reply groups and the end sequence see it (as many rigs
// in a test as it needs), a fixture with one such rig, and the marked rows
// that show what the advertisement break leaves alone.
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

using namespace platform::testing;

// A fresh device, console and chat of Hans Meier with 80 seconds to chat.
class ChatRig : public Rig<Plauder> {
 public:
  ChatRig() {
    Plauder& p = program();
    p.chat.user_name = "Hans Meier";
    p.chat.first_name = "Hans";
    p.chat.last_name = "Meier";
    p.chat.chat_time_limit = 80;
  }

  // Runs `body` as the chat would: window and colours as during a turn.
  template <class Body>
  Outcome run_in_chat(Body&& body) {
    return run([&](Plauder& p) {
      con().set_text_window(2, 20);
      con().set_colour(11, 0);
      body(p);
    });
  }

  // The closing screen of the program is up.
  bool ended_in_closing_screen(const Outcome& o) {
    return !o.returned && o.exit.kind == platform::VirtualExit::Kind::ended &&
           cells(11, 33, 18) == "Pseudo-Intelligenz";
  }
};

// One chat rig for a test, its parts at hand.
class ChatTest : public ::testing::Test {
 protected:
  using Outcome = ChatRig::Outcome;

  Outcome run(const std::function<void()>& body) {
    return rig.run_in_chat([&](Plauder&) { body(); });
  }

  // The random draws to come, in the order the program makes them.
  void script(std::vector<double> draws) { dev.script_random(std::move(draws)); }

  std::string screen() { return rig.screen(); }
  std::string row(int r) { return rig.row(r); }
  bool shows(std::string_view text) { return rig.shows(text); }
  int row_of(std::string_view text) { return rig.row_of(text); }
  bool ended_in_closing_screen(const Outcome& o) { return rig.ended_in_closing_screen(o); }

  ChatRig rig;
  WatchedDevice& dev = rig.dev;
  platform::Console& con = rig.con();
  Plauder& p = rig.program();
};

// Fills every row with its own letter and colour, so that a row left alone
// (and any scrolling) can be recognised afterwards.
inline void fill_marked_rows(platform::Console& con, int background) {
  con.reset_text_window();
  for (int row = 1; row <= platform::kRows; ++row) {
    con.set_colour(row % 16, row >= 2 && row <= 21 ? background : 0);
    con.locate(row, 1);
    con.print_text(std::string(80, static_cast<char>('@' + row)));
  }
}

inline std::string marked_row(int row, int count = 80) {
  return std::string(static_cast<std::size_t>(count), static_cast<char>('@' + row));
}

}  // namespace plauder::testing
