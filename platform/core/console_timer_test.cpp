// The periodic timer: intervals, its three states, the remembered tick, the
// reload at expiry and the places where its handler may run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console.h"
#include "virtual_device.h"

namespace platform {
namespace {

class TimerTest : public testing::Test {
 protected:
  std::int64_t tick() const {
    const double us = static_cast<double>(dev.now_seconds()) * 1e6;
    return static_cast<std::int64_t>(us * 18.2 / 1e6 + 1e-6);
  }
  // A busy-wait loop on the clock, as the programs' pauses are.
  void run_until(double seconds) {
    while (con.elapsed_seconds() < seconds) {
    }
  }
  void count_calls(int seconds) {
    con.every_seconds(seconds, [this] { calls.push_back(tick()); });
  }

  VirtualDevice dev;
  Console con{dev};
  std::vector<std::int64_t> calls;  // the tick of each handler run
};

TEST_F(TimerTest, IntervalIsEighteenTicksASecondPlusOneEveryFiveSeconds) {
  const std::pair<int, std::int64_t> cases[] = {
      {1, 18}, {3, 55}, {5, 91}, {7, 127}, {8, 146}, {60, 1092},
  };
  for (const auto& [seconds, ticks] : cases) {
    VirtualDevice d;
    Console c(d);
    std::int64_t first = -1;
    c.every_seconds(seconds, [&] {
      if (first < 0) first = static_cast<std::int64_t>(d.now_seconds() * 18.2 + 1e-6);
    });
    c.timer_on();
    while (first < 0) c.elapsed_seconds();
    EXPECT_EQ(first, ticks) << seconds << " s";
  }
}

TEST_F(TimerTest, TicksStayPeriodicWhateverTheHandlerCosts) {
  con.every_seconds(1, [this] {
    calls.push_back(tick());
    for (int i = 0; i < 1000; ++i) con.print_text("*");  // about a third of a second
  });
  con.timer_on();
  run_until(4.1);
  EXPECT_EQ(calls, (std::vector<std::int64_t>{18, 36, 54, 72}));
}

TEST_F(TimerTest, PollKeyIsADispatchPoint) {
  count_calls(1);
  con.timer_on();
  while (dev.now_seconds() < 2.1) con.poll_key();
  EXPECT_EQ(calls, (std::vector<std::int64_t>{18, 36}));
}

TEST_F(TimerTest, TickWhileStoppedRunsTheHandlerOnceRightAfterTimerOn) {
  count_calls(1);
  con.timer_on();
  con.timer_stop();
  run_until(3.1);  // expiries at 18, 36, 54
  EXPECT_TRUE(calls.empty());
  con.timer_on();
  con.elapsed_seconds();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_LE(calls[0], 58);
  run_until(4.1);  // the countdown kept its phase
  EXPECT_EQ(calls.back(), 72);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TimerTest, StopFromOffStartsTheCountdown) {
  count_calls(1);
  con.timer_stop();
  run_until(1.5);
  con.timer_on();
  con.elapsed_seconds();
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TimerTest, TickWhileOffIsLost) {
  count_calls(1);
  con.timer_on();
  con.timer_off();
  run_until(3.1);
  const std::int64_t on_at = tick();
  con.timer_on();
  run_until(4.5);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], on_at + 18);
}

TEST_F(TimerTest, EverySecondsRestartsARunningCountdownOnly) {
  count_calls(1);
  con.timer_on();
  run_until(0.5);
  const std::int64_t restarted_at = tick();
  count_calls(1);
  run_until(1.6);
  EXPECT_EQ(calls, (std::vector<std::int64_t>{restarted_at + 18}));

  calls.clear();
  con.timer_off();
  count_calls(1);
  run_until(4);
  EXPECT_TRUE(calls.empty());  // off stays off
}

TEST_F(TimerTest, ExpiryDuringABlockingReadSurvivesARestartedCountdown) {
  count_calls(1);
  con.timer_on();
  dev.type_at(1.5, "x");
  EXPECT_EQ(con.wait_key(), "x");  // the expiry at tick 18 falls in here
  const std::int64_t restarted_at = tick();
  count_calls(1);
  con.poll_key();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_LE(calls[0], restarted_at + 1);
  run_until(2.9);
  EXPECT_EQ(calls, (std::vector<std::int64_t>{calls[0], restarted_at + 18}));
}

TEST_F(TimerTest, HandlerNeverRunsInsideItselfAndARememberedTickRunsItAgain) {
  int depth = 0, deepest = 0;
  con.every_seconds(1, [&] {
    calls.push_back(tick());
    deepest = std::max(deepest, ++depth);
    if (calls.size() == 1) {
      const double start = con.elapsed_seconds();
      while (con.elapsed_seconds() - start < 1.5) {  // two expiries fall in here
      }
    }
    --depth;
  });
  con.timer_on();
  run_until(2.9);
  EXPECT_EQ(deepest, 1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], 18);
  // At a dispatch point right after the handler, not at the next expiry (54).
  EXPECT_GE(calls[1], 18 + 28);
  EXPECT_LE(calls[1], 18 + 28 + 2);
  run_until(3.1);
  EXPECT_EQ(calls.back(), 54);
}

TEST_F(TimerTest, HandlerMaySwitchTheTimerOffAndOnAgain) {
  // Off while the handler works, on again at its end: the next run comes a
  // full interval after the end.
  std::vector<std::int64_t> ends;
  con.every_seconds(2, [&] {
    calls.push_back(tick());
    con.timer_off();
    const double start = con.elapsed_seconds();
    while (con.elapsed_seconds() - start < 5) {
    }
    ends.push_back(tick());
    con.timer_on();
  });
  con.timer_on();
  run_until(15);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], 36);
  EXPECT_EQ(calls[1], ends[0] + 36);
}

TEST_F(TimerTest, HandlerMayReplaceItself) {
  int second_handler = 0;
  con.every_seconds(1, [&] {
    calls.push_back(tick());
    con.every_seconds(2, [&] { ++second_handler; });
  });
  con.timer_on();
  run_until(3.2);
  EXPECT_EQ(calls, (std::vector<std::int64_t>{18}));
  EXPECT_EQ(second_handler, 1);  // at 18 + 36
}

// Each blocking read holds the handler back while it waits and runs it as
// soon as it is done, before the caller sees what was read.
struct BlockingRead {
  const char* name;
  const char* typed_at_1_5s;  // keys the read takes in before it returns
  std::function<std::string(Console&)> read;
  std::string expected;
};

void PrintTo(const BlockingRead& r, std::ostream* os) { *os << r.name; }

class DeferredExpiry : public testing::TestWithParam<BlockingRead> {};

TEST_P(DeferredExpiry, RunsTheHandlerAsSoonAsTheReadReturns) {
  VirtualDevice dev;
  Console con(dev);
  std::vector<double> runs;  // when the handler ran
  con.every_seconds(1, [&] { runs.push_back(dev.now_seconds()); });
  con.timer_on();
  // Two expiries fall inside the read, which ends at 2.5 s.
  dev.type_at(1.5, GetParam().typed_at_1_5s);
  dev.type_at(2.5, "ja\r");
  EXPECT_EQ(GetParam().read(con), GetParam().expected);
  EXPECT_EQ(runs, std::vector<double>{2.5});  // once, for the ticks missed
  // The countdown ran on meanwhile: the next expiry is the one at 3 s.
  while (con.elapsed_seconds() < 3.1) {
  }
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_NEAR(runs[1], 3.0, 1 / 18.2);
}

INSTANTIATE_TEST_SUITE_P(
    EveryRead, DeferredExpiry,
    testing::Values(
        BlockingRead{"read_line", "", [](Console& c) { return c.read_line("> "); }, "ja"},
        // A rejected field and the prompt that asks again are inside the read.
        BlockingRead{"read_field", "a,b\r", [](Console& c) { return c.read_field("> "); },
                     "ja"},
        BlockingRead{"wait_key", "", [](Console& c) { return c.wait_key(); }, "j"}),
    [](const testing::TestParamInfo<BlockingRead>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace platform
