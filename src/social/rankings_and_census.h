// The top-ten lists by cultivation (修为榜) and spirit stones (灵石榜), and the census of
// players and their chosen cultivation paths. Each visits every registered PlayerId once per
// command, so its cost grows linearly with the number of players.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

// Ten players at most, by value descending; equal values in ascending PlayerId. A missing
// value counts as 0; values are read at their full 64-bit width.
std::string RankCultivation(Store& store);
std::string RankSpiritStones(Store& store);

std::string ReportCensus(Store& store);

}  // namespace yx
