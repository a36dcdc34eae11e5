// A player's friend list and its count in 我的好友.ini, read and written in one place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/store.h"

namespace yx {

// The pipe list as stored ("" when the player has none).
std::string FriendList(Store& store, std::string_view player);
int32_t FriendCount(Store& store, std::string_view player);  // 好友数量, missing reads 0
void ChangeFriendCount(Store& store, std::string_view player, int32_t by);
// Adds the friend to the player's list; a missing list starts as "|".
void AppendFriend(Store& store, std::string_view player, std::string_view friendId);

}  // namespace yx
