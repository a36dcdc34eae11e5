// The registry of players: which sender holds which PlayerId, and the counter of numbers given.
#pragma once

#include <string_view>

namespace yx::files {

inline constexpr std::string_view kIds = "修仙ID.ini";  // [修仙ID] openId = PlayerId
inline constexpr std::string_view kIdSection = "修仙ID";
inline constexpr std::string_view kCounterSection = "当前ID数";  // [当前ID数] 当前ID数
inline constexpr std::string_view kCounterKey = "当前ID数";

}  // namespace yx::files
