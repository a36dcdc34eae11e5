// Pearson's chi-square test of integer samples against a known distribution, for the tests of
// chance. The samples come from fixed seeds, so a test passes or fails the same way every run;
// the bound is the 0.1 % point, so a correct draw fails it only for one seed in a thousand.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace yx::test {

// `probability(k)` is the chance of exactly k; every sample must lie in [low, high], and the
// chance outside that range must be negligible.
struct ChiSquareResult {
  double statistic = 0;
  double bound = 0;  // the 0.1 % point for the degrees of freedom used
  int bins = 0;
};

inline ChiSquareResult ChiSquare(const std::vector<int64_t>& samples, int64_t low, int64_t high,
                                 const std::function<double(int64_t)>& probability) {
  std::map<int64_t, int64_t> observed;
  for (int64_t k : samples) ++observed[k];
  const double total = static_cast<double>(samples.size());
  // Neighbouring outcomes are merged until each bin expects at least 20 samples.
  std::vector<std::pair<double, double>> bins;  // expected, observed
  double expected = 0;
  double seen = 0;
  for (int64_t k = low; k <= high; ++k) {
    expected += probability(k) * total;
    const auto at = observed.find(k);
    if (at != observed.end()) seen += static_cast<double>(at->second);
    if (expected >= 20) {
      bins.emplace_back(expected, seen);
      expected = seen = 0;
    }
  }
  if (bins.empty()) bins.emplace_back(0, 0);
  bins.back().first += expected;
  bins.back().second += seen;
  ChiSquareResult result;
  result.bins = static_cast<int>(bins.size());
  for (const auto& [e, o] : bins) result.statistic += (o - e) * (o - e) / e;
  // Wilson and Hilferty's approximation of the upper 0.1 % point.
  const double df = std::max(1.0, static_cast<double>(bins.size()) - 1);
  const double z = 3.0902;
  result.bound = df * std::pow(1 - 2 / (9 * df) + z * std::sqrt(2 / (9 * df)), 3);
  return result;
}

}  // namespace yx::test
