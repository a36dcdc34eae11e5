// The duel times: when a player last challenged, and when one was last challenged.
#pragma once

#include <string_view>

namespace yx::files {

inline constexpr std::string_view kDuelTimes = "切磋CD.ini";
inline constexpr std::string_view kChallengedSection = "切磋时间";   // PlayerId = Unix seconds
inline constexpr std::string_view kProtectedSection = "被切磋时间";  // PlayerId = Unix seconds

}  // namespace yx::files
