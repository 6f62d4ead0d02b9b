/*
 * These tests script a VirtualDevice in advance with keys, random draws, a start date or a time
 * limit, then move its time on and check what it delivers or has recorded. Time moves only when
 * something waits or draws, either through idle_until or through a Console program inside
 * run_virtual, so the expected times are exact. Each test builds its own devices, so no state
 * passes from one to the next.
 */
#include "virtual_device.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace platform {
namespace {

TEST(VirtualDevice, ScriptedKeysArriveAtTheirTime) {
  VirtualDevice dev;
  // The later key is scripted first, so the order of arrival has to come from the times. The two
  // entries for 1.0 keep their script order: 'a', then the pair 0 and F1.
  dev.type_at(2.0, "b");
  dev.type_at(1.0, "a");
  dev.key_at(1.0, extended_key(scan::f1));
  KeyQueue keys;
  dev.collect_keys(keys);
  EXPECT_TRUE(keys.empty());
  Screen screen;
  // With no deadline, only a key can end this wait, so time stops at the first one due, 1.0.
  dev.idle_until(kForever, true, screen);
  EXPECT_DOUBLE_EQ(dev.now_seconds(), 1.0);
  dev.collect_keys(keys);
  EXPECT_EQ(keys, (KeyQueue{'a', 0, scan::f1}));
  // The deadline is a point in device time, not a duration: starting from 1.0 the clock ends at
  // 5.0, not 6.0, and passes the 'b' due at 2.0 on the way.
  dev.idle_until(5'000'000, false, screen);  // keys do not wake this one
  EXPECT_DOUBLE_EQ(dev.now_seconds(), 5.0);
  dev.collect_keys(keys);
  EXPECT_EQ(keys.back(), 'b');
}

TEST(VirtualDevice, TypedTextBecomesCodePage437Keys) {
  VirtualDevice dev;
  // The text goes in as UTF-8 and comes out as one byte a key: Ä is 142 and ß is 225, while the
  // control characters keep their values.
  dev.type_at(0, "Ä?ß\r\b\x1b");
  KeyQueue keys;
  dev.collect_keys(keys);
  EXPECT_EQ(keys, (KeyQueue{142, '?', 225, 13, 8, 27}));
  // Code page 437 has no euro sign, and such a character is refused, not replaced.
  EXPECT_THROW(dev.type_at(0, "€"), std::invalid_argument);
}

TEST(VirtualDevice, RunsEndTheWayTheProgramEnds) {
  {
    VirtualDevice dev;
    Console con(dev);
    const VirtualExit exit = run_virtual([&] { con.wait_key(); });
    EXPECT_EQ(exit.kind, VirtualExit::Kind::keys_exhausted);
  }
  {
    VirtualDevice dev;
    dev.set_time_limit(90);
    Console con(dev);
    // A loop that waits for the clock runs into the limit; one that only
    // polls keys waits for a key that never comes.
    const VirtualExit exit = run_virtual([&] {
      for (;;) {
        con.poll_key();
        con.elapsed_seconds();
      }
    });
    EXPECT_EQ(exit.kind, VirtualExit::Kind::time_limit);
    EXPECT_DOUBLE_EQ(dev.now_seconds(), 90.0);
  }
  {
    VirtualDevice dev;
    dev.set_time_limit(90);
    Console con(dev);
    EXPECT_EQ(run_virtual([&] {
                // Polling alone leaves the clock at 0.0, so the limit of 90 seconds cannot end
                // this loop; running out of keys does.
                for (;;) con.poll_key();
              }).kind,
              VirtualExit::Kind::keys_exhausted);
    EXPECT_DOUBLE_EQ(dev.now_seconds(), 0.0);
  }
  {
    VirtualDevice dev;
    dev.set_time_limit(5);
    Console con(dev);
    // Drawing without ever reading the clock runs into the limit too.
    const VirtualExit exit = run_virtual([&] {
      for (;;) con.print_text("x");
    });
    EXPECT_EQ(exit.kind, VirtualExit::Kind::time_limit);
    EXPECT_DOUBLE_EQ(dev.now_seconds(), 5.0);
  }
  EXPECT_EQ(run_virtual([] {}).kind, VirtualExit::Kind::ended);
}

TEST(VirtualDevice, WallClockRunsOnFromItsStart) {
  struct Case {
    int year, month, day, hour, minute;
    double second, later;
    WallTime expected;
  };
  // The cases cross a year's end and both kinds of February. Half a second before midnight plus 1
  // s leaves 500'000 us of the new year; 28 February leads to the 29th in 2028 but to 1 March in
  // 2027.
  const Case cases[] = {
      {2026, 12, 22, 10, 0, 0, 0, {2026, 12, 22, 36'000'000'000}},
      {2026, 12, 31, 23, 59, 59.5, 1, {2027, 1, 1, 500'000}},
      {2028, 2, 28, 23, 0, 0, 3600, {2028, 2, 29, 0}},
      {2027, 2, 28, 12, 0, 0, 86400, {2027, 3, 1, 43'200'000'000}},
  };
  for (const Case& c : cases) {
    VirtualDevice dev;
    dev.set_wall_time(c.year, c.month, c.day, c.hour, c.minute, c.second);
    // Two days exceed the longest wait below, 86400 s, so the limit cannot cut a case short.
    dev.set_time_limit(2 * 86400);
    Screen screen;
    dev.idle_until(static_cast<std::int64_t>(c.later * 1e6), false, screen);
    const WallTime wall = dev.wall_time();
    EXPECT_EQ(wall.year, c.expected.year);
    EXPECT_EQ(wall.month, c.expected.month);
    EXPECT_EQ(wall.day, c.expected.day);
    EXPECT_EQ(wall.us_since_midnight, c.expected.us_since_midnight);
  }
}

TEST(VirtualDevice, RecordsSoundWithItsTime) {
  VirtualDevice dev;
  Screen screen;
  dev.idle_until(250'000, false, screen);
  dev.sound().play(Tone{440, 100});
  dev.sound().beep();
  dev.sound().stop();
  // Beeps and stops are only counted and add no tone. The assertion ends the test here if the list
  // is empty, before the lines below index it.
  ASSERT_EQ(dev.tones().size(), 1u);
  EXPECT_EQ(dev.tones()[0].at_us, 250'000);
  EXPECT_EQ(dev.tones()[0].tone, (Tone{440, 100}));
  EXPECT_EQ(dev.beeps(), 1);
  EXPECT_EQ(dev.stops(), 1);
}

TEST(VirtualDevice, RandomDrawsComeInScriptOrder) {
  VirtualDevice dev;
  dev.script_random({0.5});
  // A second call appends to the draws already scripted; once all are taken, the result is empty.
  dev.script_random({0.125});
  EXPECT_EQ(dev.scripted_random(), 0.5);
  EXPECT_EQ(dev.scripted_random(), 0.125);
  EXPECT_FALSE(dev.scripted_random());
}

TEST(VirtualDevice, RowTextShowsTheCells) {
  VirtualDevice dev;
  Console con(dev);
  con.locate(3, 1);
  con.print_text("╔═ Grüße ═╗");
  EXPECT_EQ(cells_text(con, 3, 1, 11), "╔═ Grüße ═╗");
  // The sizes are in bytes, and the frame characters and umlauts take several each in UTF-8. The
  // 11 printed cells leave 80 - 11 = 69 blanks of one byte.
  EXPECT_EQ(row_text(con, 3).size(), std::string("╔═ Grüße ═╗").size() + 69);
  EXPECT_EQ(cells_text(con, 3, 79, 5), "  ");  // stops at column 80
}

}  // namespace
}  // namespace platform
