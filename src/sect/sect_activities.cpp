/*
 * Pays members for signing in and for cave practice, raises a sect's level and turns donated
 * stones into sect experience. Each action first checks membership, then its own conditions, and
 * returns a refusal card before its first write, so a refused call changes nothing. The actions
 * meet in the sect's experience: sign-ins, practice and donations add to it, and the upgrade
 * compares it with a threshold. The level reached in turn selects the reward of the next sign-in
 * or practice.
 */
#include "sect/sect_activities.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "sect/sect_replies.h"
#include "store/value_rules.h"
#include "world/cooldowns.h"
#include "world/player_registry.h"
#include "world/player_state.h"
#include "world/sect_files.h"
#include "world/sect_records.h"

namespace yx {

namespace {

// Points and stones paid per sign-in and per cave practice, by sect level 1 .. 10.
constexpr std::array<int64_t, kTopSectLevel> kSignInReward = {1111, 1222, 1333, 1444, 2555,
                                                              3666, 4777, 5888, 6999, 8888};
constexpr std::array<int64_t, kTopSectLevel> kCaveReward = {1000, 1100, 1200, 1300, 1400,
                                                            1500, 1600, 1700, 1888, 3888};
// RewardCard spells this amount and the contribution below out as 1000 in its text, so a change
// here must be made there too.
constexpr int64_t kActivityExp = 1000;
constexpr int64_t kActivityContribution = 1000;
constexpr int64_t kCaveCooldownSeconds = 1800;
constexpr int64_t kStonesPerExp = 10;

constexpr std::string_view kSignedInToday =
    "─────────────\r\n┃你今天已经签到过宗门了哦\r\n─────────────";
constexpr std::string_view kInSeclusion = "────────────\r\n┃当前正在【闭关中】\r\n────────────";
constexpr std::string_view kTopLevel = "────────────\r\n┃宗门已满级\r\n┃无需再次升级\r\n─────────";
constexpr std::string_view kNotMultipleOfTen =
    "────────────\r\n┃供奉失败\r\n┃供奉数量必须是10的倍数\r\n────────────";
constexpr std::string_view kTooFewStones =
    "────────────\r\n┃供奉失败\r\n┃你的灵石不足\r\n────────────";

// A level outside 1 .. 10 (never stored by play) pays as the nearest level.
int64_t RewardFor(const std::array<int64_t, kTopSectLevel>& table, int32_t level) {
  // Level 5 reads index 4, which is 2555 for a sign-in. Level 0 is clamped to 1 and level 12 to
  // 10, so the index stays within the table.
  return table[std::clamp(level, 1, kTopSectLevel) - 1];
}

// The same amount goes to the player's cultivation points and to his spirit stones.
void PayActivity(Store& store, std::string_view player, int64_t reward) {
  AddPoints(store, player, static_cast<double>(reward));
  AddStones(store, player, static_cast<double>(reward));
}

// Every sign-in and cave practice raises the sect's experience and the member's contribution.
void CreditSect(Store& store, std::string_view sect, std::string_view player) {
  store.AddNumber(files::kSectInfo, sect, files::kSectExpKey, kActivityExp);
  store.AddNumber(files::kSectContribution, sect, player, kActivityContribution);
}

std::string RewardCard(std::string_view title, int64_t reward) {
  const std::string amount = std::to_string(reward);
  return std::string(title) + amount + "\r\n┃灵石：" + amount +
         "\r\n┃宗门经验：1000\r\n┃宗门贡献：1000\r\n────────────";
}

bool IsPlainDigits(std::string_view text) {
  // An empty text is refused here, which lets DonateToSect look at the last character afterwards.
  // A sign, a point or a full-width digit fails as well.
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether a number written as plain decimal digits of any length is above the balance.
// Numbers too long for 64 bits are above every balance; nothing here can overflow.
bool ExceedsBalance(std::string_view digits, int64_t balance) {
  // Even zero is above a negative balance, and the minus sign would spoil the comparison of
  // lengths below.
  if (balance < 0) return true;
  // Leading zeros would make a small number look long: 0050 against a balance of 100 must be
  // compared as 50.
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return false;  // zero
  const std::string_view significant = digits.substr(first);
  const std::string limit = std::to_string(balance);
  // Without leading zeros the longer number is the larger one, so 1000 exceeds 999 by length
  // alone. At equal length the order of the characters is the order of the numbers: 300 exceeds
  // 250 at the first digit.
  if (significant.size() != limit.size()) return significant.size() > limit.size();
  return significant > std::string_view(limit);
}

}  // namespace

std::string SectSignIn(Store& store, const std::string& player, const std::string& master) {
  if (!IsSectMember(store, player)) return std::string(kNotInSect);
  const std::string sect = SectOf(store, player);
  const std::string day = store.DayKey();
  // The record is filed under the day key, so a new day finds no entry and nothing has to be
  // reset. The master passes even when his entry is already there.
  if (IsTrue(store.Read(files::kSectSignIn, day, player)) && !IsMaster(player, master)) {
    return std::string(kSignedInToday);
  }
  const int64_t reward = RewardFor(kSignInReward, SectLevel(store, sect));
  PayActivity(store, player, reward);
  store.Write(files::kSectSignIn, day, player, kTrue);
  CreditSect(store, sect, player);
  return RewardCard(
      "────────────\r\n┃宗门签到成功\r\n────────────\r\n★宗门签到奖励★\r\n\r\n┃修为：", reward);
}

std::string SectCavePractice(Store& store, const std::string& player,
                             const std::string& /*master*/) {
  if (!IsSectMember(store, player)) return std::string(kNotInSect);
  if (InSeclusion(store, player)) {
    return std::string(kInSeclusion);
  }
  const int64_t now = store.UnixTime();
  const int64_t last = CooldownStamp(store, Cooldown::kSectCave, player);
  // Saturating, so that no stamp an operator may write can overflow the wait.
  const int64_t readyAt = SaturatingSubtract(now, kCaveCooldownSeconds);
  if (last > readyAt) {
    return "────────────\r\n┃当前还在冷却中\r\n┃还有" +
           std::to_string(SaturatingSubtract(last, readyAt)) + "秒\r\n────────────";
  }
  const std::string sect = SectOf(store, player);
  const int64_t reward = RewardFor(kCaveReward, SectLevel(store, sect));
  // The stamp is written only after every refusal is past, so an attempt made too early does not
  // prolong the wait.
  SetCooldownStamp(store, Cooldown::kSectCave, player, store.UnixTimeText());
  PayActivity(store, player, reward);
  CreditSect(store, sect, player);
  return RewardCard(
      "────────────\r\n┃宗门洞府修炼成功\r\n────────────\r\n★宗门修炼奖励★\r\n\r\n┃修为：", reward);
}

std::string UpgradeSect(Store& store, const std::string& player, const std::string& /*master*/) {
  if (!IsSectMember(store, player)) return std::string(kNotInSectShort);
  const std::string sect = SectOf(store, player);
  if (!IsSectManager(store, sect, player)) return std::string(kNoRight);
  const int32_t level = SectLevel(store, sect);
  const std::optional<int64_t> needed = SectLevelExp(level);
  // SectLevelExp gives no value when there is no further level to reach, so this test must come
  // before the threshold is dereferenced.
  if (!needed) return std::string(kTopLevel);
  if (store.ReadInt64(files::kSectInfo, sect, files::kSectExpKey) < *needed) {
    return "─────────────\r\n┃宗门经验不足，升级失败\r\n┃宗门经验：" +
           SectInfo(store, sect, files::kSectExpKey) + "\r\n┃升级所需经验：" +
           std::to_string(*needed) + "\r\n─────────────";
  }
  // The experience is compared but not spent, so it goes on counting towards the next level.
  // Widening to 64 bits keeps the addition from overflowing whatever level is stored.
  const std::string next = std::to_string(static_cast<int64_t>(level) + 1);
  store.Write(files::kSectInfo, sect, files::kSectLevelKey, next);
  return "────────────\r\n┃宗门升级成功\r\n┃宗门等级：" + next + "\r\n────────────";
}

std::string DonateToSect(Store& store, const std::string& player, const std::string& /*master*/,
                         const std::string& argument) {
  if (!IsSectMember(store, player)) return std::string(kNotInSectShort);
  // The last digit alone decides whether the number divides by ten, so an amount too long for 64
  // bits can be tested without parsing it. The digit test has to stand first, since back() on an
  // empty string is undefined.
  if (!IsPlainDigits(argument) || argument.back() != '0') {
    return std::string(kNotMultipleOfTen);
  }
  // This comparison works on the text and must precede ParseInt64 below, which relies on the
  // amount being no larger than the balance.
  if (ExceedsBalance(argument, StonesOf(store, player))) {
    return std::string(kTooFewStones);
  }
  // Not above a 64-bit balance, so the amount fits.
  const int64_t amount = ParseInt64(argument);
  const std::string sect = SectOf(store, player);
  AddStones(store, player, -static_cast<double>(amount));
  // A donation of 250 stones gives the sect 25 experience and the donor 250 contribution. The
  // division leaves no remainder, because the amount ends in 0.
  store.AddNumber(files::kSectInfo, sect, files::kSectExpKey,
                  static_cast<double>(amount / kStonesPerExp));
  store.AddNumber(files::kSectContribution, sect, player, static_cast<double>(amount));
  return "────────────\r\n宗门ID：" + sect +
         "\r\n┃供奉灵石成功\r\n────────────\r\n┃获得宗门经验：" +
         std::to_string(amount / kStonesPerExp) + "\r\n┃获得宗门贡献：" + argument +
         "\r\n────────────";
}

}  // namespace yx
