#include "recorded_stages.h"

#include <random>
#include <string_view>

#include "auftakt.h"
#include "plauder.h"
#include "quobble.h"
#include "terminal_renderer.h"
#include "text.h"
#include "virtual_device.h"

namespace bench {

namespace {

using platform::Screen;

// A virtual device that keeps every frame presented.
class RecordingDevice : public platform::VirtualDevice {
 public:
  std::vector<Frame> frames;
  std::int64_t last_us = 0;

  void present(const Screen& screen) override {
    const std::int64_t now = now_us();
    // While the program waited, a blinking screen changed phase on the
    // terminal at every phase boundary.
    if (!frames.empty() && platform::has_blinking_cells(frames.back().screen)) {
      const Screen last = frames.back().screen;
      for (std::int64_t phase = last_us / platform::kBlinkPhaseUs + 1;
           phase * platform::kBlinkPhaseUs < now; ++phase) {
        frames.push_back({last, platform::blink_visible(phase * platform::kBlinkPhaseUs)});
      }
    }
    frames.push_back({screen, platform::blink_visible(now)});
    last_us = now;
    VirtualDevice::present(screen);
  }
};

// Types `text` one key every `interval` seconds from `start` on.
void type_slowly(platform::VirtualDevice& dev, double start, std::string_view text,
                 double interval = 0.15) {
  for (std::size_t i = 0; i < text.size(); ++i)
    dev.type_at(start + interval * static_cast<double>(i), text.substr(i, 1));
}

std::string row_of(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= platform::kColumns; ++column)
    text += platform::cp437_to_utf8(screen.at(row, column).ch);
  return text;
}

bool shows(const Screen& screen, std::string_view text) {
  for (int row = 1; row <= platform::kRows; ++row)
    if (row_of(screen, row).find(text) != std::string::npos) return true;
  return false;
}

// The frames from the first one that satisfies `from` (or from the start)
// to the one before the first after it that satisfies `until`.
template <class From, class Until>
std::vector<Frame> cut(const std::vector<Frame>& frames, From from, Until until) {
  std::size_t first = 0;
  while (first < frames.size() && !from(frames[first].screen)) ++first;
  std::size_t last = first + 1;
  while (last < frames.size() && !until(frames[last].screen)) ++last;
  if (first >= frames.size()) return {};
  return {frames.begin() + static_cast<std::ptrdiff_t>(first),
          frames.begin() + static_cast<std::ptrdiff_t>(std::min(last, frames.size()))};
}

// The draws that make auftakt show gag `gag`: 100 stars anywhere, then the
// gag number.
std::vector<double> stars_then_gag(int gag, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  std::vector<double> draws;
  for (int i = 0; i < 200; ++i) draws.push_back(uniform(rng));
  draws.push_back((gag - 0.5) / 25.0);
  return draws;
}

std::vector<Frame> run_auftakt(const Screen& start, int gag, unsigned seed) {
  RecordingDevice dev;
  dev.inherit_screen(start);
  dev.frames.push_back({start, true});
  dev.script_random(stars_then_gag(gag, seed));
  dev.set_time_limit(120);
  platform::Console con(dev);
  platform::run_virtual([&] { auftakt::run(con); });
  return dev.frames;
}

bool anything(const Screen&) { return true; }
bool nothing(const Screen&) { return false; }

bool no_box(const Screen& screen) {
  for (const platform::Cell& cell : screen.cells)
    if (((cell.attr >> 4) & 7) == 7) return false;
  return true;
}

}  // namespace

std::vector<Stage> recorded_stages() {
  std::vector<Stage> stages;

  // quobble: the boot, then DIR, VER and QUOBBLE typed at the prompt.
  // The terminal shows an empty screen at the start.
  RecordingDevice quobble_dev;
  quobble_dev.frames.push_back({Screen{}, true});
  type_slowly(quobble_dev, 120, "dir\r");
  type_slowly(quobble_dev, 125, "ver\r");
  type_slowly(quobble_dev, 130, "quobble\r");
  {
    platform::Console con(quobble_dev);
    platform::run_virtual([&] { quobble::run(con); });
  }
  const auto prompt = [](const Screen& s) { return row_of(s, 23).find("C:\\>") != std::string::npos; };
  stages.push_back({"boot", cut(quobble_dev.frames, anything, prompt)});
  stages.push_back({"prompt", cut(quobble_dev.frames, prompt, nothing)});
  const Screen quobble_left = quobble_dev.last_screen();

  // auftakt: a box over the stars, the empty sky, a refusal.
  const std::vector<Frame> box = run_auftakt(quobble_left, 1, 5);
  stages.push_back({"star field with box", box});
  stages.push_back({"star field, free sky", cut(run_auftakt(quobble_left, 25, 6), no_box, nothing)});
  stages.push_back({"refusal", run_auftakt(quobble_left, 10, 7)});

  // plauder: the title until a key, the name, some chat.
  RecordingDevice chat_dev;
  chat_dev.inherit_screen(box.back().screen);
  chat_dev.frames.push_back(box.back());
  chat_dev.type_at(8, "x");
  type_slowly(chat_dev, 11, "Hans Meier\r");
  type_slowly(chat_dev, 20, "Wie geht es dir?\r");
  type_slowly(chat_dev, 28, "Was ist ein Computer\r");
  type_slowly(chat_dev, 36, "Ich mag Musik\r");
  chat_dev.set_time_limit(45);
  {
    platform::Console con(chat_dev);
    platform::run_virtual([&] { plauder::run(con); });
  }
  const auto name_prompt = [](const Screen& s) { return shows(s, "Dein Name >"); };
  stages.push_back({"title", cut(chat_dev.frames, anything, name_prompt)});
  stages.push_back({"chat", cut(chat_dev.frames, name_prompt, nothing)});
  const Screen chat_screen = chat_dev.frames.back().screen;

  // The advertisement break over that chat, and the closing screen.
  for (int part = 0; part < 2; ++part) {
    RecordingDevice dev;
    dev.inherit_screen(chat_screen);
    dev.set_time_limit(120);
    platform::Console con(dev);
    plauder::Plauder p(con);
    dev.frames.push_back({chat_screen, true});
    platform::run_virtual([&] {
      if (part == 0) {
        plauder::ad_break(p);
      } else {
        plauder::end_sequence(p);
      }
    });
    stages.push_back({part == 0 ? "ad break" : "closing screen", dev.frames});
  }
  return stages;
}

}  // namespace bench
