// Helpers for the tests of the advertisement break and its screens.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "console_test_kit.h"
#include "text.h"
#include "tones.h"
#include "virtual_device.h"

namespace plauder::ad_testing {

using platform::testing::attr_of;
using platform::testing::frame_text;
using platform::testing::WatchedDevice;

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

inline std::vector<platform::Tone> heard(const platform::VirtualDevice& dev) {
  std::vector<platform::Tone> tones;
  for (const platform::RecordedTone& t : dev.tones()) tones.push_back(t.tone);
  return tones;
}

}  // namespace plauder::ad_testing
