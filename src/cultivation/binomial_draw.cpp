#include "cultivation/binomial_draw.h"

#include <cmath>

namespace yx::cultivation {
namespace {

constexpr double kHalfLogTwoPi = 0.91893853320467274178;  // log(2π) / 2

// A uniform value in (0, 1) from three 15-bit draws.
double Uniform(Random& random) {
  uint64_t bits = 0;
  for (int i = 0; i < 3; ++i) bits = (bits << 15) | static_cast<uint64_t>(random.Draw());
  return (static_cast<double>(bits) + 0.5) / 35184372088832.0;  // 2^45
}

// log(k!) minus Stirling's approximation (k + 1/2) log k − k + log(2π) / 2, for k ≥ 1. Beyond
// 15 the series is exact to double precision; below, lgamma of a small number is.
double StirlingError(double k) {
  if (k < 16) return std::lgamma(k + 1) - ((k + 0.5) * std::log(k) - k + kHalfLogTwoPi);
  const double square = k * k;
  return (1.0 / 12 - (1.0 / 360 - 1.0 / 1260 / square) / square) / k;
}

// The probability of exactly k successes for 0 < k < n, written so that no two large numbers
// are subtracted: a plain lgamma(n + 1) − lgamma(k + 1) − ... loses five digits at n = 10^9.
double ProbabilityOf(double n, double k, double p) {
  const double q = 1 - p;
  const double d = k - n * p;
  const double deviance = k * std::log1p(d / (n * p)) + (n - k) * std::log1p(-d / (n * q));
  return std::exp(StirlingError(n) - StirlingError(k) - StirlingError(n - k) - deviance) *
         std::sqrt(n / (k * (n - k))) * std::exp(-kHalfLogTwoPi);
}

// The probability of exactly `mode` successes.
double ProbabilityAtMode(double n, double mode, double p) {
  if (mode == 0) return std::pow(1 - p, n);
  if (mode == n) return std::pow(p, n);
  return ProbabilityOf(n, mode, p);
}

}  // namespace

int64_t DrawSuccesses(Random& random, int64_t attempts, int32_t percent) {
  if (attempts <= 0) return 0;
  const double n = static_cast<double>(attempts);
  const double p = percent / 100.0;
  const double odds = p / (1 - p);
  // Inversion, taking the outcomes in the order mode, mode + 1, mode - 1, mode + 2, ...: any
  // fixed order gives the exact distribution, and this one ends within a few standard
  // deviations of the mode, each probability following from its neighbour's.
  const int64_t mode = static_cast<int64_t>(std::floor((n + 1) * p));
  double up = ProbabilityAtMode(n, static_cast<double>(mode), p);
  double down = up;
  int64_t above = mode;
  int64_t below = mode;
  double u = Uniform(random) - up;
  while (u >= 0) {
    const bool goUp = above < attempts && up > 0;
    const bool goDown = below > 0 && down > 0;
    // Only the rounding of the probabilities leaves u over once both tails are spent.
    if (!goUp && !goDown) return mode;
    if (goUp) {
      up *= static_cast<double>(attempts - above) / static_cast<double>(above + 1) * odds;
      ++above;
      u -= up;
      if (u < 0) return above;
    }
    if (goDown) {
      down *= static_cast<double>(below) / static_cast<double>(attempts - below + 1) / odds;
      --below;
      u -= down;
      if (u < 0) return below;
    }
  }
  return mode;
}

}  // namespace yx::cultivation
