#include "social/friends.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "store/value_rules.h"
#include "world/friend_files.h"
#include "world/friend_records.h"
#include "world/player_state.h"

namespace yx {
namespace {

// Also the default for reads that show or extend a list, so that a player without a stored list is
// treated like one whose list is empty.
constexpr std::string_view kEmptyList = "|";
constexpr size_t kListedFriends = 50;
// A limit on display, not on storage: later applicants stay in the list and come into view once
// enough of those before them are approved or rejected.
constexpr size_t kListedApplicants = 100;

constexpr std::string_view kNoApplication = "────────────\r\n┃没有该好友申请\r\n────────────";
constexpr std::string_view kItemEnd = "\r\n────────────";

// Takes every occurrence of the item out of the stored list. An entry without it is left as
// it is, so that a missing list never turns into an empty value.
void RemoveEveryOccurrence(Store& store, std::string_view file, std::string_view section,
                           std::string_view key, std::string_view item) {
  const std::string stored = store.Read(file, section, key);
  const std::string changed = pipe_list::RemoveAll(stored, item);
  if (changed != stored) store.Write(file, section, key, changed);
}

std::string ApplicationKey(const std::string& applicant, const std::string& addressee) {
  return applicant + "-" + addressee;
}

bool ApplicationPending(Store& store, const std::string& applicant, const std::string& addressee) {
  return IsTrue(store.Read(files::kFriendApplications, files::kFriendPendingSection,
                           ApplicationKey(applicant, addressee)));
}

// Closes the applicant's pending application to the player and takes the applicant out of the
// player's waiting list; shared by approval and rejection.
void CloseApplication(Store& store, const std::string& player, const std::string& applicant) {
  store.Write(files::kFriendApplications, files::kFriendPendingSection,
              ApplicationKey(applicant, player), kFalse);
  RemoveEveryOccurrence(store, files::kFriendApplications, files::kFriendWaitingSection, player,
                        applicant);
}

bool PlayerExists(Store& store, const std::string& player) { return IsKnownPlayer(store, player); }

}  // namespace

std::string ListFriends(Store& store, const std::string& player, const std::string& /*master*/) {
  const std::string list = store.Read(files::kFriends, player, files::kFriendListKey, kEmptyList);
  if (list == kEmptyList) {
    return "────────────\r\n┃你还没有好友\r\n┃快去添加好友吧\r\n────────────";
  }
  std::vector<std::string> friends = pipe_list::Items(list);
  if (friends.size() > kListedFriends) friends.resize(kListedFriends);
  std::string reply = "━━━━━━━━━━━━\r\n┃修仙好友列表\r\n━━━━━━━━━━━━";
  for (const std::string& friendId : friends) {
    reply += "\r\n┃修仙ID：" + friendId + "\r\n┃亲密度：" +
             store.Read(files::kFriendIntimacy, player, friendId, "0");
    reply += kItemEnd;
  }
  return reply;
}

std::string ApplyFriend(Store& store, const std::string& player, const std::string& friendId,
                        const std::string& /*master*/) {
  if (pipe_list::Contains(FriendList(store, player), friendId)) {
    return "────────────\r\n┃你已经有这位好友了\r\n┃无需重复添加\r\n────────────";
  }
  if (FriendCount(store, player) >= kFriendCap) {
    return "────────────\r\n┃你的好友已达上限\r\n┃无法添加\r\n────────────";
  }
  if (ApplicationPending(store, player, friendId)) {
    return "────────────\r\n┃你已经向ID：" + friendId + "\r\n┃发送好友申请了\r\n────────────";
  }
  if (!PlayerExists(store, friendId)) {
    return "────────────\r\n┃玩家不存在\r\n┃请输入正确的ID\r\n┃比如：添加好友 1\r\n────────────";
  }
  if (ApplicationPending(store, friendId, player)) {
    return "────────────\r\n┃该玩家已向你申请好友\r\n────────────";
  }
  if (friendId == player) return "────────────\r\n┃不能添加自己为好友\r\n────────────";

  store.Write(files::kFriendApplications, files::kFriendPendingSection,
              ApplicationKey(player, friendId), kTrue);
  store.Write(files::kFriendApplications, files::kFriendWaitingSection, friendId,
              pipe_list::Add(store.Read(files::kFriendApplications, files::kFriendWaitingSection,
                                        friendId, kEmptyList),
                             player));
  return "────────────\r\n┃发送好友申请成功\r\n────────────";
}

std::string ListFriendApplications(Store& store, const std::string& player,
                                   const std::string& /*master*/) {
  const std::string list =
      store.Read(files::kFriendApplications, files::kFriendWaitingSection, player, kEmptyList);
  if (list == kEmptyList) return "────────────\r\n┃还没有玩家申请好友\r\n────────────";
  std::vector<std::string> applicants = pipe_list::Items(list);
  if (applicants.size() > kListedApplicants) applicants.resize(kListedApplicants);
  std::string reply = "━━━━━━━━━━━━\r\n┃好友申请列表\r\n━━━━━━━━━━━━";
  for (const std::string& applicant : applicants) {
    reply += "\r\n┃修仙ID：" + applicant;
    reply += kItemEnd;
  }
  return reply;
}

std::string ApproveFriend(Store& store, const std::string& player, const std::string& friendId,
                          const std::string& /*master*/) {
  if (!ApplicationPending(store, friendId, player)) return std::string(kNoApplication);
  // Both caps are tested again because counts can change while an application waits. An applicant
  // with 49 friends and two open applications reaches 50 with the first approval, and the second
  // is refused. Both tests precede the first write, so a refusal changes neither side and leaves
  // the application open.
  if (FriendCount(store, player) >= kFriendCap) {
    return "────────────\r\n┃你的好友已达上限\r\n┃添加失败\r\n────────────";
  }
  if (FriendCount(store, friendId) >= kFriendCap) {
    return "────────────\r\n┃对方好友已达上限\r\n┃添加失败\r\n────────────";
  }
  ChangeFriendCount(store, player, +1);
  ChangeFriendCount(store, friendId, +1);
  AppendFriend(store, player, friendId);
  AppendFriend(store, friendId, player);
  CloseApplication(store, player, friendId);
  return "────────────\r\n┃同意好友成功\r\n────────────";
}

std::string RejectFriend(Store& store, const std::string& player, const std::string& friendId,
                         const std::string& /*master*/) {
  if (!ApplicationPending(store, friendId, player)) return std::string(kNoApplication);
  // Counts and friend lists stay as they are, and with the flag cleared the applicant may apply
  // again.
  CloseApplication(store, player, friendId);
  return "────────────\r\n┃拒绝好友成功\r\n────────────";
}

std::string DeleteFriend(Store& store, const std::string& player, const std::string& friendId,
                         const std::string& /*master*/) {
  if (!pipe_list::Contains(FriendList(store, player), friendId)) {
    return "────────────\r\n┃删除失败\r\n┃你没有该好友\r\n────────────";
  }
  ChangeFriendCount(store, player, -1);
  ChangeFriendCount(store, friendId, -1);
  RemoveEveryOccurrence(store, files::kFriends, player, files::kFriendListKey, friendId);
  RemoveEveryOccurrence(store, files::kFriends, friendId, files::kFriendListKey, player);
  return "────────────\r\n┃好友删除成功\r\n────────────";
}

}  // namespace yx
