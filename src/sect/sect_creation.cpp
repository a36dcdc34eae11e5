/*
 * Founds a sect by checking the player, choosing a number and then writing every record that the
 * sect and its leader need. Apart from setting up an empty counter, nothing is written until all
 * refusals are past. The records fall into two groups that must agree: those filed under the sect
 * (level, size, leader, offices, member list) and those filed under the player (his sect and the
 * mark that he has one).
 */
#include "sect/sect_creation.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "store/value_rules.h"
#include "world/cooldowns.h"
#include "world/player_state.h"
#include "world/sect_files.h"
#include "world/sect_records.h"

namespace yx {

namespace {

// The refusal and success cards state this price as text and must change with it.
constexpr int64_t kFoundingCost = 300000;

constexpr std::string_view kAlreadyInSect = "────────────\r\n┃你已经有宗门了呢\r\n────────────";
// A pending applicant who founded a sect could later be approved into another one and
// leave his own sect without a leader.
constexpr std::string_view kApplicationPending =
    "────────────\r\n┃你正在申请加入宗门\r\n┃请先撤回申请\r\n────────────";
constexpr std::string_view kTooFewStones =
    "────────────\r\n┃宗门创建失败，灵石不足\r\n┃需要300000灵石\r\n────────────";

}  // namespace

std::string CreateSect(Store& store, const std::string& player, const std::string& /*master*/) {
  if (store.Read(files::kSectInfo, files::kSectCountSection, files::kSectCountKey).empty()) {
    store.Write(files::kSectInfo, files::kSectCountSection, files::kSectCountKey, "0");
  }
  if (IsSectMember(store, player)) return std::string(kAlreadyInSect);
  if (IsTrue(store.Read(files::kSectApplication, files::kApplyingSection, player))) {
    return std::string(kApplicationPending);
  }
  if (StonesOf(store, player) < kFoundingCost) {
    return std::string(kTooFewStones);
  }

  // Read as 64 bits: a 32-bit read would stop at the top and give its number again. A count
  // lowered by hand must not found a live sect again.
  const int64_t count =
      store.ReadInt64(files::kSectInfo, files::kSectCountSection, files::kSectCountKey);
  // With a counter of 5 and sect 8 in use, last is 8 and the new sect becomes 9; the counter is
  // then set to 9 further down.
  const int64_t last = std::max(count, HighestSectInUse(store));
  // At 2147483647 the next number would no longer fit the 32-bit range of SectIds.
  if (last >= std::numeric_limits<int32_t>::max()) return std::string(kNoSectNumberLeft);
  const std::string sect = std::to_string(last + 1);
  store.Write(files::kSectInfo, sect, files::kSectIdKey, sect);
  store.Write(files::kSectInfo, sect, files::kSectNameKey, sect_words::kDefaultName);
  store.Write(files::kSectInfo, sect, files::kSectDescriptionKey, sect_words::kDefaultDescription);
  store.Write(files::kSectInfo, sect, files::kSectExpKey, "0");
  store.Write(files::kSectInfo, sect, files::kSectLevelKey, "1");
  store.Write(files::kSectContribution, sect, player, "0");
  store.Write(files::kSectInfo, sect, files::kSectSizeKey, "1");
  store.Write(files::kSectInfo, sect, files::kSectLeaderKey, player);
  // The leader is recorded twice, in the sect's own entry and as an office. Leaving and kicking
  // look at the office.
  store.Write(files::kSectOffice, sect, player, sect_words::kLeader);
  store.Write(files::kPlayerSect, files::kPlayerSectSection, player, sect);
  store.Write(files::kPlayerSect, files::kHasSectSection, player, kTrue);
  store.Write(files::kSectInfo, files::kSectCountSection, files::kSectCountKey, sect);
  store.Write(files::kSectApplicants, sect, files::kRequestListKey, "|");
  AddStones(store, player, -kFoundingCost);
  // A stamp of 0 lies far in the past, so the founder can practise in the cave at once, whatever
  // wait he brought along.
  SetCooldownStamp(store, Cooldown::kSectCave, player, "0");
  const std::string members = store.Read(files::kSectMembers, sect, files::kMemberListKey);
  // For player 7 an empty list becomes |7|.
  store.Write(files::kSectMembers, sect, files::kMemberListKey, members + "|" + player + "|");
  return std::string(kSectFounded);
}

}  // namespace yx
