// The test kit of the three programs, on the virtual face of the console:
// the scripted-draw formula, a device that shows each presented frame to a
// watcher, screen readers, and a rig that builds a fresh device, console and
// program state for each case.
//
//   TEST(Gag, GoesOn) {
//     platform::testing::Rig<auftakt::Auftakt> rig;
//     rig.dev.script_random({platform::testing::draw(3, 25)});
//     auto exit = rig.run([](auftakt::Auftakt& a) { auftakt::run_gag(a); });
//     EXPECT_TRUE(rig.shows("Bitte"));
//   }
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "console.h"
#include "text.h"
#include "tones.h"
#include "virtual_device.h"

namespace platform::testing {

// The random() value that makes floor(random() * count) + first give `value`.
constexpr double draw(int value, int count, int first = 1) {
  return (value - first + 0.5) / count;
}

// The attribute byte of a colour pair as the console stores it (foregrounds
// 16-31 blink).
constexpr int attr_of(int foreground, int background) { return attribute_of(foreground, background); }

// A virtual device that shows each frame the console presents to a watcher,
// so a test can look at the screen in the middle of an effect.
class WatchedDevice : public VirtualDevice {
 public:
  std::function<void(const Screen&)> watcher;

  void present(const Screen& screen) override {
    if (watcher) watcher(screen);
    VirtualDevice::present(screen);
  }
};

// UTF-8 text of `count` cells of a screen (a presented frame, say).
inline std::string frame_text(const Screen& screen, int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) text += cp437_to_utf8(screen.at(row, c).ch);
  return text;
}

// The keys that typing UTF-8 `text` gives, one character each (an umlaut is
// one key), in the Console's key text form.
inline std::vector<std::string> keys_of(std::string_view text) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    keys.emplace_back(text.substr(i, n));
    i += n;
  }
  return keys;
}

// All 25 rows of the console's screen, one line each.
inline std::string screen_text(const Console& con) {
  std::string text;
  for (int row = 1; row <= kRows; ++row) text += row_text(con, row) + "\n";
  return text;
}

// The first row that shows `text`, or 0.
inline int row_of(const Console& con, std::string_view text) {
  for (int row = 1; row <= kRows; ++row) {
    if (row_text(con, row).find(text) != std::string::npos) return row;
  }
  return 0;
}

// The attributes of `count` cells of a row.
inline std::vector<int> row_attrs(const Console& con, int row, int column = 1,
                                  int count = kColumns) {
  std::vector<int> attrs;
  for (int c = column; c < column + count; ++c) attrs.push_back(con.attr_at(row, c));
  return attrs;
}

// The tones the device has heard, from the `from`-th one recorded on.
// The shortest time between two updates of a device that paces its frames
// (pace_frames), counting those after `from_us` only; INT64_MAX for fewer
// than two.
inline std::int64_t closest_updates_us(const VirtualDevice& dev, std::int64_t from_us = 0) {
  std::int64_t closest = INT64_MAX;
  const std::vector<std::int64_t>& updates = dev.updates_us();
  for (std::size_t i = 1; i < updates.size(); ++i) {
    if (updates[i - 1] > from_us) closest = std::min(closest, updates[i] - updates[i - 1]);
  }
  return closest;
}

inline std::vector<Tone> heard(const VirtualDevice& dev, std::size_t from = 0) {
  std::vector<Tone> tones;
  const auto& recorded = dev.tones();
  for (std::size_t i = from; i < recorded.size(); ++i) tones.push_back(recorded[i].tone);
  return tones;
}

// A text expected at (row, column), every cell of it in the attribute byte
// `attr` (attr_of gives it for a colour pair).
struct ShownText {
  int row;
  int column;
  std::string text;
  int attr;
};

// Whether the screen shows `expected`: its text, then each cell's attribute.
inline ::testing::AssertionResult shows_text(const Screen& screen, const ShownText& expected) {
  const int count = static_cast<int>(text_length(expected.text));
  const std::string shown = frame_text(screen, expected.row, expected.column, count);
  if (shown != expected.text) {
    return ::testing::AssertionFailure() << expected.row << ":" << expected.column << " shows \""
                                         << shown << "\", not \"" << expected.text << "\"";
  }
  for (int c = expected.column; c < expected.column + count; ++c) {
    const int attr = screen.at(expected.row, c).attr;
    if (attr != expected.attr) {
      return ::testing::AssertionFailure() << expected.row << ":" << c << " has attribute "
                                           << attr << ", not " << expected.attr;
    }
  }
  return ::testing::AssertionSuccess();
}
inline ::testing::AssertionResult shows_text(const Console& con, const ShownText& expected) {
  return shows_text(con.screen(), expected);
}

// A fresh device, console and program state for one case. The console and
// the program are built on first use, so that the device can be scripted
// first (keys typed ahead, an inherited screen). `Program` is built from a
// Console&; use Rig<void> for tests of the console alone.
template <class Program>
class Rig {
 public:
  WatchedDevice dev;

  Console& con() {
    if (!con_) con_ = std::make_unique<Console>(dev);
    return *con_;
  }
  template <class P = Program>
    requires(!std::is_void_v<P>)
  P& program() {
    if (!program_) program_ = std::make_unique<Program>(con());
    return *program_;
  }

  // Runs `body` until it returns (the program then ends) or the program
  // ends on its own; `returned` says which.
  struct Outcome {
    VirtualExit exit;
    bool returned = false;
  };
  template <class Body>
  Outcome run(Body&& body) {
    Outcome outcome;
    outcome.exit = run_virtual([&] {
      if constexpr (std::is_void_v<Program>) {
        body(con());
      } else {
        body(program());
      }
      outcome.returned = true;
      con().end_program();
    });
    return outcome;
  }

  std::string screen() { return screen_text(con()); }
  bool shows(std::string_view text) { return screen().find(text) != std::string::npos; }
  int row_of(std::string_view text) { return testing::row_of(con(), text); }
  std::string row(int r) { return row_text(con(), r); }
  std::string cells(int r, int column, int count) { return cells_text(con(), r, column, count); }

 private:
  struct Empty {};
  std::unique_ptr<Console> con_;
  std::unique_ptr<std::conditional_t<std::is_void_v<Program>, Empty, Program>> program_;
};

}  // namespace platform::testing
