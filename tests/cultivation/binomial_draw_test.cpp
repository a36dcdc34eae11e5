// The successes of many attempts drawn at once follow the binomial distribution: checked
// against its probabilities from small runs to runs of billions.
#include "cultivation/binomial_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "chi_square.h"

namespace yx::cultivation {
namespace {

std::vector<int64_t> Draws(int64_t attempts, int32_t percent, uint32_t seed, int samples) {
  Random random;
  random.Seed(seed);
  std::vector<int64_t> draws;
  for (int i = 0; i < samples; ++i) draws.push_back(DrawSuccesses(random, attempts, percent));
  return draws;
}

// Exactly k successes, from the factorials (precise enough up to a million attempts).
double Binomial(int64_t n, double p, int64_t k) {
  if (k < 0 || k > n) return 0;
  const double dn = static_cast<double>(n);
  const double dk = static_cast<double>(k);
  return std::exp(std::lgamma(dn + 1) - std::lgamma(dk + 1) - std::lgamma(dn - dk + 1) +
                  dk * std::log(p) + (dn - dk) * std::log(1 - p));
}

// The normal limit with continuity correction, for runs so long that its error is far below
// what a few thousand samples can show.
double NormalLimit(int64_t n, double p, int64_t k) {
  const double mean = static_cast<double>(n) * p;
  const double deviation = std::sqrt(mean * (1 - p));
  const auto below = [&](double x) {
    return 0.5 * std::erfc(-(x - mean) / (deviation * std::numbers::sqrt2));
  };
  return below(static_cast<double>(k) + 0.5) - below(static_cast<double>(k) - 0.5);
}

TEST(DrawSuccessesTest, FollowsTheBinomialDistribution) {
  struct Case {
    int64_t attempts;
    int32_t percent;
  };
  uint32_t seed = 1;
  for (const Case& c : {Case{1, 60}, Case{2, 60}, Case{5, 60}, Case{16, 60}, Case{40, 60},
                        Case{1000, 60}, Case{1000, 1}, Case{1000, 99}, Case{1'000'000, 60}}) {
    SCOPED_TRACE(testing::Message() << c.attempts << " at " << c.percent << "%");
    const double p = c.percent / 100.0;
    const test::ChiSquareResult fit =
        test::ChiSquare(Draws(c.attempts, c.percent, seed++, 20000), 0, c.attempts,
                        [&](int64_t k) { return Binomial(c.attempts, p, k); });
    EXPECT_LT(fit.statistic, fit.bound) << fit.bins << " bins";
  }
}

TEST(DrawSuccessesTest, BillionsOfAttemptsKeepTheBinomialSpread) {
  uint32_t seed = 100;
  for (const int64_t attempts : {2'147'483'647LL, 4'300'000'000LL}) {
    SCOPED_TRACE(attempts);
    const std::vector<int64_t> draws = Draws(attempts, 60, seed++, 4000);
    const double mean = static_cast<double>(attempts) * 0.6;
    const double deviation = std::sqrt(mean * 0.4);
    const auto low = static_cast<int64_t>(mean - 6 * deviation);
    const auto high = static_cast<int64_t>(mean + 6 * deviation);
    for (int64_t k : draws) {
      ASSERT_GE(k, low);
      ASSERT_LE(k, high);
    }
    const test::ChiSquareResult fit =
        test::ChiSquare(draws, low, high, [&](int64_t k) { return NormalLimit(attempts, 0.6, k); });
    EXPECT_LT(fit.statistic, fit.bound) << fit.bins << " bins";
  }
}

TEST(DrawSuccessesTest, NoAttemptsNoSuccesses) {
  Random random;
  EXPECT_EQ(DrawSuccesses(random, 0, 60), 0);
  EXPECT_EQ(DrawSuccesses(random, -5, 60), 0);
}

}  // namespace
}  // namespace yx::cultivation
