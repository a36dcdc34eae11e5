#include "store/random.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace yx {
namespace {

Random Seeded(uint32_t seed) {
  Random r;
  r.Seed(seed);
  return r;
}

TEST(RandomTest, DrawsFollowTheLinearCongruentialGenerator) {
  Random r = Seeded(1);
  EXPECT_EQ(r.Draw(), 41);
  EXPECT_EQ(r.Draw(), 18467);
  EXPECT_EQ(r.Draw(), 6334);
  EXPECT_EQ(r.Draw(), 26500);
  Random wrapped = Seeded(0xFFFFFFFFu);
  EXPECT_EQ(wrapped.Draw(),
            static_cast<int32_t>(((0xFFFFFFFFu * 214013u + 2531011u) >> 16) & 0x7FFF));
}

TEST(RandomTest, EachThreadHasItsOwnState) {
  Random::ThisThread().Seed(1234);
  uint32_t other = 0;
  std::thread([&other] { other = Random::ThisThread().state(); }).join();
  EXPECT_EQ(Random::ThisThread().state(), 1234u);
  EXPECT_NE(other, 1234u);
}

TEST(RandomTest, BoundRules) {
  struct Case {
    int64_t low, high, sameLow, sameHigh;
  };
  // Each range draws exactly like its normalized form.
  const Case cases[] = {
      {10, 1, 1, 10},
      {-3, 2, 0, 2},
      {2, -3, 0, 2},
      {-5, -1, 0, 0},
      {0, 5000000000LL, 0, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.low);
    Random a = Seeded(99);
    Random b = Seeded(99);
    for (int i = 0; i < 100; ++i) {
      int32_t value = a.InRange(c.low, c.high);
      EXPECT_EQ(value, b.InRange(c.sameLow, c.sameHigh));
      EXPECT_GE(value, c.sameLow);
      EXPECT_LE(value, c.sameHigh);
    }
  }
  Random r = Seeded(7);
  EXPECT_EQ(r.InRange(5, 5), 5);
  EXPECT_EQ(r.InRange(-2, 0), 0);
  EXPECT_EQ(r.state(), 7u);  // a single value takes no draw
}

TEST(RandomTest, ASizeDividing32768TakesOneDrawModuloTheSize) {
  for (int64_t size : {2, 1024, 32768}) {
    SCOPED_TRACE(size);
    for (uint32_t seed : {0u, 1u, 12345u, 0xDEADBEEFu}) {
      Random a = Seeded(seed);
      Random b = Seeded(seed);
      EXPECT_EQ(a.InRange(10, 10 + size - 1), 10 + b.Draw() % size);
      EXPECT_EQ(a.state(), b.state());
    }
  }
}

TEST(RandomTest, OtherSizesRejectTheIncompleteLastBlock) {
  // For a size of 3 the draws 32766 and 32767 are the incomplete block. Walk the generator
  // until a draw lands there and check that InRange skips it.
  Random probe = Seeded(1);
  uint32_t before = probe.state();
  while (probe.Draw() < 32766) before = probe.state();
  Random a = Seeded(before);
  Random b = Seeded(before);
  b.Draw();  // rejected
  EXPECT_EQ(a.InRange(0, 2), b.Draw() % 3);
  EXPECT_EQ(a.state(), b.state());
}

TEST(RandomTest, RangesAreUniformAcrossTheirWholeWidth) {
  Random r = Seeded(20240507);
  constexpr int kDraws = 1000000;
  // The prize roll: 1 .. 10000 with the lowest 1500 values as one band. A single draw mod
  // the size would give that band 18.2 % instead of 15 %.
  int lowBand = 0;
  for (int i = 0; i < kDraws; ++i) lowBand += r.InRange(1, 10000) <= 1500 ? 1 : 0;
  EXPECT_NEAR(lowBand / static_cast<double>(kDraws), 0.15, 0.002);

  // A range wider than one draw reaches its top and is centred.
  int32_t highest = 0;
  double sum = 0;
  for (int i = 0; i < kDraws; ++i) {
    int32_t value = r.InRange(10000, 100000);
    ASSERT_GE(value, 10000);
    ASSERT_LE(value, 100000);
    highest = std::max(highest, value);
    sum += value;
  }
  EXPECT_GT(highest, 99900);
  EXPECT_NEAR(sum / kDraws, 55000, 200);
}

TEST(RandomTest, SelfReseedDrawsAsWrittenAndKeepsTheState) {
  for (uint32_t seed : {1u, 777u, 0x12345678u}) {
    Random r = Seeded(seed);
    Random manual = Seeded(seed);
    r.SelfReseed();
    int32_t a = manual.InRange(1000, 2500);
    int32_t b = manual.InRange(1, 20);
    int32_t c = manual.InRange(2600, 5000 - b);
    int32_t drawn = manual.InRange(a, c);
    EXPECT_EQ(r.state(), manual.state());
    EXPECT_NE(r.state(), static_cast<uint32_t>(drawn));
  }
}

TEST(RandomTest, RollsAfterSelfReseedKeepTheirChance) {
  // The one-key breakthrough reseeds before every roll. With the state kept whole a 5 % step
  // succeeds about one time in twenty.
  Random r = Seeded(42);
  int successes = 0;
  constexpr int kRolls = 100000;
  for (int i = 0; i < kRolls; ++i) {
    r.SelfReseed();
    successes += r.InRange(1, 100) <= 5 ? 1 : 0;
  }
  EXPECT_NEAR(successes / static_cast<double>(kRolls), 0.05, 0.005);
}

TEST(RandomTest, PracticeAndMiningSeeds) {
  const int64_t now = 1728273600;
  EXPECT_EQ(PracticeSeed(now, "12"), static_cast<uint32_t>(now * 12));
  EXPECT_EQ(PracticeSeed(now, "12345"), static_cast<uint32_t>(now * 123));
  EXPECT_EQ(PracticeSeed(now, "a7"), static_cast<uint32_t>(now * 7));
  EXPECT_EQ(PracticeSeed(now, ""), 0u);
  EXPECT_EQ(MiningSeed(now, "12"), static_cast<uint32_t>(now * 12 * 3));
  EXPECT_EQ(MiningSeed(now, "999"), static_cast<uint32_t>(now * 999 * 3));
}

}  // namespace
}  // namespace yx
