// 突破: one attempt at the next realm step. On the normal path the ladder's cost, rate and penalty
// of the next step apply; on the unlimited path the next layer needs (layer + 1) × 3000 points,
// succeeds with 60 percent and a failure costs 300. Holding the cost is the condition; only
// failures take points.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

std::string Breakthrough(Store& store, const std::string& player, const std::string& master);

}  // namespace yx
