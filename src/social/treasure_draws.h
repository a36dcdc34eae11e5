// The treasure pavilion (藏宝阁): one paid command runs 1, 10 or 100 prize draws. Prizes are
// keepsakes counted in the backpack, cultivation points, and lucky coins paid out of one pool
// shared by all players (修仙藏宝阁.ini), which every paid command feeds.
#pragma once

#include <cstdint>
#include <string>

#include "store/store.h"

namespace yx {

// The price of one command, whatever its number of draws.
inline constexpr int64_t kTreasurePrice = 5000;

// Charges the sender the price and runs `count` draws (below 1 counts as 1). Refuses, writing
// nothing, when the sender has fewer spirit stones than the price.
std::string DrawTreasure(Store& store, const std::string& player, const std::string& master,
                         int32_t count);

}  // namespace yx
