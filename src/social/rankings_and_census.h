// The top-ten lists by cultivation (修为榜) and spirit stones (灵石榜), and the census of
// players and their chosen cultivation paths, over the players 1 .. 当前ID数. Each scans the
// entries its file holds once per command, so its cost grows with the players that have entries,
// never with the counter: the numbers without an entry are accounted for all at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "store/store.h"

namespace yx {

struct RankedPlayer {
  int64_t value;
  int32_t id;
};

// Every key of one property-layout section with its value, handed to `visit` (a Store's
// ForEachEntry, or a reader of a snapshot of the files).
using EntryVisitor = std::function<void(std::string_view key, std::string_view value)>;
using EntryWalk = std::function<void(const EntryVisitor& visit)>;

// The first `places` of the players 1 .. `count` (the registry's counter) by the values `walk`
// visits, in rank order: value descending, equal values in ascending PlayerId, a player without
// an entry counting as 0. Only the entries are visited, however high the counter.
std::vector<RankedPlayer> TopRanked(int32_t count, const EntryWalk& walk, size_t places);

// Ten players at most, by value descending; equal values in ascending PlayerId. A missing
// value counts as 0; values are read at their full 64-bit width.
std::string RankCultivation(Store& store);
std::string RankSpiritStones(Store& store);

std::string ReportCensus(Store& store);

}  // namespace yx
