/*
 * Checks that two wait clocks keep one contract: WaitFor returns true when the time has run out
 * and false when the stop signal ends the wait. Waits that must be interrupted or advanced run on
 * a second thread, and the manual clock's tests call NextWait before they advance time or raise
 * the signal.
 */
#include "backup/wait_clock.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace yx {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

TEST(SystemWaitClock, RaisedSignalEndsAnHourLongWaitAtOnce) {
  SystemWaitClock clock;
  StopSignal stop;
  std::promise<void> waiting;
  std::future<bool> waited = std::async(std::launch::async, [&] {
    // Set just before WaitFor is entered, so the signal may come shortly before the wait or during
    // it; both must return false.
    waiting.set_value();
    return clock.WaitFor(hours(1), stop);
  });
  waiting.get_future().wait();
  stop.Raise();
  ASSERT_EQ(waited.wait_for(std::chrono::minutes(1)), std::future_status::ready);
  EXPECT_FALSE(waited.get());
}

TEST(SystemWaitClock, ShortWaitRunsOutAndSignalRaisedEarlierCutsItAtOnce) {
  SystemWaitClock clock;
  StopSignal stop;
  EXPECT_TRUE(clock.WaitFor(Milliseconds(1), stop));
  stop.Raise();
  EXPECT_FALSE(clock.WaitFor(hours(1), stop));
}

TEST(ManualWaitClock, WaitEndsWhenItsTimeHasPassedAndMovesTheTimeOfDay) {
  auto timeOfDay = std::make_shared<ManualClock>(LocalDateTime{2024, 10, 7, 9, 15, 0, 0});
  ManualWaitClock clock(timeOfDay);
  StopSignal stop;
  std::future<bool> waited =
      std::async(std::launch::async, [&] { return clock.WaitFor(seconds(5), stop); });
  ASSERT_EQ(clock.NextWait(), seconds(5));
  // Partial steps add up: 4 s + 1 s reach the 5 s asked for, and 9:15:00 becomes 9:15:05.
  clock.Advance(seconds(4));
  clock.Advance(seconds(1));
  ASSERT_EQ(waited.wait_for(std::chrono::minutes(1)), std::future_status::ready);
  EXPECT_TRUE(waited.get());
  EXPECT_EQ(timeOfDay->Now(), (LocalDateTime{2024, 10, 7, 9, 15, 5, 0}));
  EXPECT_EQ(clock.NextWait(Milliseconds(0)), std::nullopt);
}

TEST(ManualWaitClock, RaisedSignalEndsTheWaitWithoutTimePassing) {
  ManualWaitClock clock;
  StopSignal stop;
  std::future<bool> waited =
      std::async(std::launch::async, [&] { return clock.WaitFor(hours(1), stop); });
  ASSERT_EQ(clock.NextWait(), hours(1));
  stop.Raise();
  ASSERT_EQ(waited.wait_for(std::chrono::minutes(1)), std::future_status::ready);
  EXPECT_FALSE(waited.get());
}

}  // namespace
}  // namespace yx
