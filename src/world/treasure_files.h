// The treasure pavilion's prize pool: the lucky coins every draw feeds and a win empties.
#pragma once

#include <string_view>

namespace yx::files {

inline constexpr std::string_view kPrizePool = "修仙藏宝阁.ini";  // [总卡池] 总幸运币
inline constexpr std::string_view kPrizePoolSection = "总卡池";
inline constexpr std::string_view kPrizePoolKey = "总幸运币";

}  // namespace yx::files
