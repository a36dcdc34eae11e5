// Friends: players befriend each other by application and approval. A friendship is mutual
// and each side may have at most 50 friends (counted by 好友数量, kept beside the list).
// `friendId` is the PlayerId typed after the command word, possibly empty.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

inline constexpr int32_t kFriendCap = 50;

std::string ListFriends(Store& store, const std::string& player, const std::string& master);
std::string ApplyFriend(Store& store, const std::string& player, const std::string& friendId,
                        const std::string& master);
std::string ListFriendApplications(Store& store, const std::string& player,
                                   const std::string& master);
// `friendId` is the applicant.
std::string ApproveFriend(Store& store, const std::string& player, const std::string& friendId,
                          const std::string& master);
std::string RejectFriend(Store& store, const std::string& player, const std::string& friendId,
                         const std::string& master);
std::string DeleteFriend(Store& store, const std::string& player, const std::string& friendId,
                         const std::string& master);

}  // namespace yx
