// Test kit of auftakt, on the platform's rig: a gag run in the empty
// standard box over the star field, with keys typed at times counted from the
// gag's start, and a watcher of what a row shows while the gag runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console_test_kit.h"
#include "gags.h"
#include "jingles.h"
#include "star_field.h"

namespace auftakt::testing {

using namespace platform::testing;

using Rows = std::array<std::string, 3>;

inline const std::string kBlankRow(kBlankBoxRow);
// Attributes of the box's text: black on grey, and the red warning's light
// red on red.
inline constexpr int kBlackOnGrey = 0x70, kLightRedOnRed = 0x4C;

struct TimedKey {
  double at;  // seconds after the gag started
  std::string key;
};

struct GagRun {
  bool returned = false;
  bool refused = false, waited = false;
  double seconds = 0;   // from the start of the gag to its return
  Rows rows;            // rows 10-12, columns 22-60
  std::array<int, 3> middle_attrs{};  // the attributes of rows 10-12, column 41
  std::string pending;  // keys still waiting after the gag
  std::vector<platform::Tone> tones;  // queued by the gag
};

// Stars spread over the sky without using up scripted draws.
inline void spread_stars(Auftakt& a) {
  for (int i = 0; i < kStarCount; ++i) {
    a.stars[i].column = static_cast<std::int16_t>(1 + (i * 37) % 80);
    a.stars[i].row = static_cast<std::int16_t>(1 + i % 24);
  }
}

// The stars spread, then the box opened as the program opens it before each
// gag (the opening jingle leaves the music in the background and staccato).
inline void open_box_over_stars(Auftakt& a) {
  spread_stars(a);
  open_box(a);
}

// Runs `gag` in the opened box.
inline GagRun run_in_box(Rig<Auftakt>& rig, Gag gag, const std::vector<TimedKey>& keys = {}) {
  GagRun run;
  std::size_t first_tone = 0;
  const auto outcome = rig.run([&](Auftakt& a) {
    open_box_over_stars(a);
    first_tone = rig.dev.tones().size();
    const double start = rig.dev.now_seconds();
    for (const TimedKey& k : keys) rig.dev.key_at(start + k.at, k.key);
    gag(a);
    run.seconds = rig.dev.now_seconds() - start;
    for (std::string key = a.con.poll_key(); !key.empty(); key = a.con.poll_key()) {
      run.pending += key;
    }
  });
  run.returned = outcome.returned;
  run.refused = rig.program().refused;
  run.waited = rig.program().waited;
  for (int i = 0; i < 3; ++i) run.rows[i] = rig.cells(10 + i, 22, 39);
  for (int i = 0; i < 3; ++i) run.middle_attrs[i] = rig.con().attr_at(10 + i, 41);
  run.tones = heard(rig.dev, first_tone);
  return run;
}

// The same random() value for every draw of a run, star re-entries included.
inline std::vector<double> always(double draw) { return std::vector<double>(200000, draw); }

// What a part of a row showed: each content of a presented frame that
// differs from the one before, with the attribute of one of its cells and the
// virtual time it showed.
struct Sighting {
  std::string text;
  int attr;
  double at;
  std::vector<int> attrs;  // of every watched cell
};

inline void watch_row(Rig<Auftakt>& rig, std::vector<Sighting>& sightings, int row, int column,
                      int count, int attr_column) {
  rig.dev.watcher = [&rig, &sightings, row, column, count,
                     attr_column](const platform::Screen& screen) {
    const std::string text = platform::testing::frame_text(screen, row, column, count);
    if (!sightings.empty() && sightings.back().text == text) return;
    std::vector<int> attrs;
    for (int c = column; c < column + count; ++c) attrs.push_back(screen.at(row, c).attr);
    sightings.push_back({text, screen.at(row, attr_column).attr, rig.dev.now_seconds(),
                         std::move(attrs)});
  };
}

}  // namespace auftakt::testing
