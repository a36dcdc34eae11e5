// The top-ten lists by cultivation (修为榜) and spirit stones (灵石榜), and the census of
// players and their chosen cultivation paths, over the players 1 .. 当前ID数. Each scans the
// entries its file holds once per command, so its cost grows with the players that have entries,
// never with the counter: the numbers without an entry are accounted for all at once.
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
