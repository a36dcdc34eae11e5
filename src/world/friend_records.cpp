/*
 * Keeps a player's friend list and friend count as two separate entries; neither function that
 * changes one touches the other, so callers must update both.
 */
#include "world/friend_records.h"

#include "store/value_rules.h"
#include "world/friend_files.h"

namespace yx {

std::string FriendList(Store& store, std::string_view player) {
  return store.Read(files::kFriends, player, files::kFriendListKey);
}

int32_t FriendCount(Store& store, std::string_view player) {
  return store.ReadInt32(files::kFriends, player, files::kFriendCountKey);
}

void ChangeFriendCount(Store& store, std::string_view player, int32_t by) {
  // Added as double, so a count of 2147483647 plus 1 doesn't overflow 32 bits before it reaches
  // the store.
  store.WriteNumber(files::kFriends, player, files::kFriendCountKey,
                    static_cast<double>(FriendCount(store, player)) + by);
}

void AppendFriend(Store& store, std::string_view player, std::string_view friendId) {
  store.Write(
      files::kFriends, player, files::kFriendListKey,
      pipe_list::Add(store.Read(files::kFriends, player, files::kFriendListKey, "|"), friendId));
}

}  // namespace yx
