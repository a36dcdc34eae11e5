/*
 * Uses hand-made time points to check when a key counts as new and that the number of remembered
 * keys stays bounded.
 */
#include "service/recent_events.h"

#include <gtest/gtest.h>

namespace yx::service {
namespace {

using std::chrono::seconds;

TEST(RecentEvents, ARepeatWithinTheWindowIsNotNew) {
  RecentEvents recent(seconds(300), 100);
  const RecentEvents::Clock::time_point start{};
  EXPECT_TRUE(recent.FirstSighting("1:m10", start));
  EXPECT_FALSE(recent.FirstSighting("1:m10", start + seconds(299)));
  EXPECT_TRUE(recent.FirstSighting("2:m10", start + seconds(1)));  // another bot's message
  // The repeat at 299 did not restart the window: it runs from the first sighting, and at exactly
  // 300 seconds it is over.
  EXPECT_TRUE(recent.FirstSighting("1:m10", start + seconds(300)));
}

TEST(RecentEvents, StaysWithinItsCapacity) {
  RecentEvents recent(seconds(300), 3);
  const RecentEvents::Clock::time_point now{};
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(recent.FirstSighting(std::to_string(i), now));
  EXPECT_EQ(recent.size(), 3u);
  EXPECT_FALSE(recent.FirstSighting("9", now));
  EXPECT_TRUE(recent.FirstSighting("0", now));  // forgotten early
}

}  // namespace
}  // namespace yx::service
