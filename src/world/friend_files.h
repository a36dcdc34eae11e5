// The friend files in 修仙好友: lists, applications and intimacy.
#pragma once

#include <string_view>

namespace yx::files {

inline constexpr std::string_view kFriendFolder = "修仙好友";
// [PlayerId] 我的好友 = pipe list of friends, 好友数量 = their count.
inline constexpr std::string_view kFriends = "修仙好友/我的好友.ini";
inline constexpr std::string_view kFriendListKey = "我的好友";
inline constexpr std::string_view kFriendCountKey = "好友数量";
// [申请中] applicant-addressee = "真"/"假"; [申请列表] addressee = pipe list of applicants.
inline constexpr std::string_view kFriendApplications = "修仙好友/好友申请.ini";
inline constexpr std::string_view kFriendPendingSection = "申请中";
inline constexpr std::string_view kFriendWaitingSection = "申请列表";
// [viewer] friend = intimacy. Nothing in the game writes it; the listing shows it.
inline constexpr std::string_view kFriendIntimacy = "修仙好友/好友亲密.ini";

}  // namespace yx::files
