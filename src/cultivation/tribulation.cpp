/*
 * Decides whether a player may attempt a tribulation, rolls the result and writes it to the store,
 * and records the direction that the last tribulation needs. Nothing is kept in memory between
 * calls: realm, points and direction are read from the store each time. At realm 52 an attempt is
 * refused until a direction is stored, so one of the two choose commands has to come before the
 * final attempt. The ask commands only check and prompt, while the choose commands repeat the same
 * checks before writing.
 */
#include "cultivation/tribulation.h"

#include <cstdint>
#include <string_view>

#include "cultivation/breakthrough_replies.h"
#include "ladder/realm_ladder.h"
#include "store/value_rules.h"
#include "world/player_files.h"
#include "world/player_state.h"

namespace yx {
namespace {

using namespace cultivation;

constexpr char kNoPathYet[] = "────────────\r\n┃你还没选择修炼方向呢\r\n────────────";
constexpr char kUnlimitedHasNoTribulation[] =
    "────────────\r\n┃你是无限练气哦~\r\n┃无限练气是不能渡劫的\r\n────────────";
constexpr char kRealmTooLow[] =
    "────────────\r\n┃你的修仙境界还不够，无法渡劫\r\n┃需要达到渡劫期才可渡劫\r\n────────────";
constexpr char kAlreadyThrough[] = "────────────\r\n┃怎么，还想再被雷劈一次\r\n────────────";
constexpr char kChooseDirectionFirst[] =
    "────────────\r\n┃请先选择羽化升仙\r\n┃还是坠入魔道\r\n────────────\r\n┃指令【选择羽化升仙】\r"
    "\n┃指令【选择坠入魔道】\r\n────────────";
constexpr char kResultHead[] = "────────────\r\nID：";
constexpr char kShortfall[] = "\r\n────────────\r\n┃你的修为不足，无法渡劫\r\n还需要";
constexpr char kShortfallTail[] = "点修为\r\n────────────";
constexpr char kFailed[] = "\r\n────────────\r\n┃渡劫失败\r\n┃修为-";
constexpr char kFailedRealm[] = "\r\n┃当前境界：";
constexpr char kResultEnd[] = "\r\n────────────";
constexpr char kSucceeded[] = "\r\n────────────\r\n┃恭喜，渡劫成功\r\n┃当前境界：";
constexpr char kChoiceRealmTooLow[] = "────────────\r\n┃选择失败，当前境界不足\r\n────────────";
constexpr char kAlreadyChoseHead[] = "────────────\r\n┃你已选择【";
constexpr char kAlreadyChoseTail[] = "】\r\n┃无法再次选择\r\n────────────";
constexpr char kConfirmAscend[] =
    "─────────────\r\n┃请确认选择羽化升仙\r\n┃指令【确认选择羽化升仙】\r\n─────────────";
constexpr char kConfirmFallToDemon[] =
    "─────────────\r\n┃请确认选择坠入魔道\r\n┃指令【确认选择坠入魔道】\r\n─────────────";
constexpr char kChoiceMade[] = "───────────\r\n┃选择成功，可前往渡劫\r\n───────────";

constexpr int32_t kFirstTribulation = 41;  // 渡劫期1重, entered by breakthrough
constexpr int32_t kLastTribulation = 52;   // 渡劫期12重, where the direction is chosen
constexpr int32_t kImmortalEntry = 53;     // 散仙1重
// Not adjacent to 52, so this target cannot come from realm + 1. It is still above
// kLastTribulation, so players on either branch are told they are already through.
constexpr int32_t kDemonEntry = 200;       // 入魔1重
constexpr int64_t kMostLost = 300;

bool DirectionChosen(Store& store, const std::string& player) {
  return IsTrue(store.Read(files::kAscensionChoice, player, files::kChosenKey));
}

std::string DirectionOf(Store& store, const std::string& player) {
  return store.Read(files::kAscensionChoice, player, files::kAscensionKey);
}

// Where a tribulation at `realm` leads and the least a failure there costs.
struct Step {
  int32_t target;
  int32_t leastLost;
};

// The stored direction is shown as is, so the value written by ChooseDirection is also
// player-visible text.
std::string AlreadyChose(Store& store, const std::string& player) {
  return kAlreadyChoseHead + DirectionOf(store, player) + kAlreadyChoseTail;
}

std::string AskDirection(Store& store, const std::string& player, const char* confirmPrompt) {
  // The realm must be exactly 52: a player at 53 or 200 gets the same refusal as one at 51, even
  // with a direction already stored.
  if (RealmIndexOf(store, player) != kLastTribulation) return kChoiceRealmTooLow;
  if (DirectionChosen(store, player)) return AlreadyChose(store, player);
  return confirmPrompt;
}

std::string ChooseDirection(Store& store, const std::string& player, std::string_view direction) {
  // The checks are made again because the confirming command can arrive without the asking one, or
  // twice; a second choice must not overwrite the first.
  if (RealmIndexOf(store, player) != kLastTribulation) return kChoiceRealmTooLow;
  if (DirectionChosen(store, player)) return AlreadyChose(store, player);
  store.Write(files::kAscensionChoice, player, files::kChosenKey, kTrue);
  store.Write(files::kAscensionChoice, player, files::kAscensionKey, direction);
  return kChoiceMade;
}

}  // namespace

std::string Tribulation(Store& store, const std::string& player, const std::string&) {
  if (!PathChosen(store, player)) return kNoPathYet;
  if (PathOf(store, player) == kUnlimitedPath) return kUnlimitedHasNoTribulation;
  const int32_t realm = RealmIndexOf(store, player);
  if (realm < kFirstTribulation) return kRealmTooLow;
  if (realm > kLastTribulation) return kAlreadyThrough;

  // Covers realms 41 to 51: at 41 the target is 42 and a failure costs 1 to 300.
  Step step{realm + 1, 1};
  if (realm == kLastTribulation) {
    if (!DirectionChosen(store, player)) return kChooseDirectionFirst;
    // Any stored direction other than kAscended leads to the demon branch.
    step = DirectionOf(store, player) == files::kAscended ? Step{kImmortalEntry, 100}
                                                          : Step{kDemonEntry, 1};
  }

  const int64_t points = PointsOf(store, player);
  // At realm 52 this is StepCost(53) for both directions, even when the target is 200.
  const int64_t cost = StepCost(realm + 1);
  // Tested before any roll, so a player short of points loses nothing.
  if (points < cost) {
    return kResultHead + player + kShortfall + MissingPoints(cost, points) + kShortfallTail;
  }

  const int32_t first = store.random().InRange(1, 100);
  const int32_t second = store.random().InRange(1, 100);
  // A tie succeeds: of the 10000 equally likely pairs 5050 pass, a 50.5% chance if the rolls are
  // uniform.
  if (first < second) {
    const int32_t lost = store.random().InRange(step.leastLost, kMostLost);
    SetPoints(store, player, static_cast<double>(points) - lost);
    return kResultHead + player + kFailed + std::to_string(lost) + kFailedRealm +
           std::string(RealmName(realm)) + kResultEnd;
  }
  // Only the realm is set here; the cost served as a threshold and is not subtracted in this
  // function.
  SetRealmIndex(store, player, step.target);
  return kResultHead + player + kSucceeded + std::string(RealmName(step.target)) + kResultEnd;
}

std::string AskAscend(Store& store, const std::string& player, const std::string&) {
  return AskDirection(store, player, kConfirmAscend);
}

std::string AskFallToDemon(Store& store, const std::string& player, const std::string&) {
  return AskDirection(store, player, kConfirmFallToDemon);
}

std::string ChooseAscend(Store& store, const std::string& player, const std::string&) {
  return ChooseDirection(store, player, files::kAscended);
}

std::string ChooseFallToDemon(Store& store, const std::string& player, const std::string&) {
  return ChooseDirection(store, player, files::kFellToDemon);
}

}  // namespace yx
