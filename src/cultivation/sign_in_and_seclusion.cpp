/*
 * Pays the daily sign-in reward and runs seclusion, which is kept as a flag plus a stored start
 * time. Starting writes both; asking to end and ending turn the elapsed time into hours and points
 * through the same helpers, so offer and payout follow one rule. The start time is only read after
 * the flag has been found set.
 */
#include "cultivation/sign_in_and_seclusion.h"

#include <cstdint>
#include <string_view>

#include "store/value_rules.h"
#include "world/player_files.h"
#include "world/player_registry.h"
#include "world/player_state.h"

namespace yx {
namespace {

constexpr char kAlreadySignedIn[] = "────────────\r\n┃你今天已经签到过了哦\r\n────────────";
constexpr char kSignedInHead[] = "────────────\r\n┃签到成功\r\nID：";
// Both amounts are fixed text and have to match kSignInReward.
constexpr char kSignedInTail[] =
    "\r\n────────────\r\n★每日签到奖励★\r\n\r\n┃修为：18888\r\n┃灵石：18888\r\n────────────";
constexpr char kAlreadyInSeclusion[] = "────────────\r\n┃你已经在闭关了哦\r\n────────────";
constexpr char kConfirmStart[] = "────────────\r\n┃请输入【确认开始闭关】\r\n────────────";
constexpr char kSeclusionStarted[] = "────────────\r\n┃开始闭关\r\n────────────";
constexpr char kNotInSeclusion[] = "────────────\r\n┃你还没开始闭关呢\r\n────────────";
constexpr char kAskEndHead[] =
    "────────────\r\n┃请输入【确认结束闭关】\r\n────────────\r\n┃你已闭关";
constexpr char kAskEndCapped[] =
    "小时\r\n┃现在结束闭关\r\n┃可以获得240000修为哦\r\n────────────\r\n┃闭关收益上限48小时\r\n─────"
    "───────";
constexpr char kAskEndGainHead[] = "小时\r\n┃现在结束闭关\r\n┃可以获得";
constexpr char kAskEndGainTail[] = "修为哦\r\n────────────\r\n┃闭关收益上限48小时\r\n────────────";
constexpr char kEndedHead[] = "────────────\r\n┃闭关结束，你闭关了";
constexpr char kEndedCapped[] = "小时\r\n┃获得了240000修为\r\n────────────";
constexpr char kEndedGainHead[] = "小时\r\n┃获得了";
constexpr char kEndedGainTail[] = "修为\r\n────────────";

constexpr int64_t kSignInReward = 18888;
constexpr int64_t kGainPerHour = 5000;
constexpr int64_t kCappedHours = 48;
// Equals kCappedHours × kGainPerHour (48 × 5000) and is also written out in the two capped
// replies, so all of these change together.
constexpr int64_t kCappedGain = 240000;

// Whole hours between the stored start and now, the partial hour dropped; a start in the future
// counts by its distance too. Unsigned, so no stored value can overflow the difference.
int64_t SeclusionHours(Store& store, const std::string& player) {
  const int64_t start = store.ReadInt64(files::kSeclusionTime, player, files::kSeclusionTimeKey);
  const int64_t now = store.UnixTime();
  const uint64_t distance = now >= start
                                ? static_cast<uint64_t>(now) - static_cast<uint64_t>(start)
                                : static_cast<uint64_t>(start) - static_cast<uint64_t>(now);
  // With a start of 10000 and a present time of 17300 the distance is 7300, which gives 2 hours.
  // Even a distance near 2^64 is only about 5 × 10^15 after the division, so the signed result
  // holds it.
  return static_cast<int64_t>(distance / 3600);
}

bool Capped(int64_t hours) { return hours > kCappedHours; }
// Testing the cap first keeps a huge hour count out of the multiplication, which could overflow.
// At exactly 48 hours the product is already 240000, so the gain does not jump at the cap.
int64_t SeclusionGain(int64_t hours) { return Capped(hours) ? kCappedGain : hours * kGainPerHour; }

}  // namespace

std::string SignIn(Store& store, const std::string& player, const std::string& master) {
  // Taken once, so the check and the mark below use the same day even if midnight passes in
  // between.
  const std::string day = store.DayKey();
  // The master skips the check and can collect repeatedly, though the mark is still written.
  if (!IsMaster(player, master) && IsTrue(store.Read(files::kSignIn, day, player))) {
    return kAlreadySignedIn;
  }
  SetPoints(store, player, static_cast<double>(PointsOf(store, player)) + kSignInReward);
  SetStones(store, player, static_cast<double>(StonesOf(store, player)) + kSignInReward);
  store.Write(files::kSignIn, day, player, kTrue);
  return kSignedInHead + player + kSignedInTail;
}

std::string AskSeclusion(Store& store, const std::string& player, const std::string&) {
  return InSeclusion(store, player) ? kAlreadyInSeclusion : kConfirmStart;
}

std::string StartSeclusion(Store& store, const std::string& player, const std::string&) {
  // A second start would otherwise overwrite the start time and lose the hours gathered so far.
  if (InSeclusion(store, player)) return kAlreadyInSeclusion;
  SetSeclusion(store, player, true);
  store.Write(files::kSeclusionTime, player, files::kSeclusionTimeKey, store.UnixTimeText());
  return kSeclusionStarted;
}

std::string AskEndSeclusion(Store& store, const std::string& player, const std::string&) {
  if (!InSeclusion(store, player)) return kNotInSeclusion;
  const int64_t hours = SeclusionHours(store, player);
  const std::string head = kAskEndHead + std::to_string(hours);
  if (Capped(hours)) return head + kAskEndCapped;
  return head + kAskEndGainHead + std::to_string(SeclusionGain(hours)) + kAskEndGainTail;
}

std::string EndSeclusion(Store& store, const std::string& player, const std::string&) {
  if (!InSeclusion(store, player)) return kNotInSeclusion;
  // The flag is cleared before the hours are read, so this order relies on SetSeclusion leaving
  // the stored start time alone.
  SetSeclusion(store, player, false);
  // Measured afresh rather than taken from the earlier question, so the payout can exceed the
  // amount that was offered.
  const int64_t hours = SeclusionHours(store, player);
  const int64_t gain = SeclusionGain(hours);
  SetPoints(store, player,
            static_cast<double>(PointsOf(store, player)) + static_cast<double>(gain));
  const std::string head = kEndedHead + std::to_string(hours);
  if (Capped(hours)) return head + kEndedCapped;
  return head + kEndedGainHead + std::to_string(gain) + kEndedGainTail;
}

}  // namespace yx
