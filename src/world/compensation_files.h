// The compensation record: who has claimed the one-time gift.
#pragma once

#include <string_view>

namespace yx::files {

inline constexpr std::string_view kCompensationFolder = "修仙补偿";
// [修仙补偿] PlayerId = "已领取" once claimed.
inline constexpr std::string_view kCompensation = "修仙补偿/修仙补偿.ini";
inline constexpr std::string_view kCompensationSection = "修仙补偿";
inline constexpr std::string_view kClaimed = "已领取";

}  // namespace yx::files
