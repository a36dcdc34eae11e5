/*
 * Makes a single breakthrough attempt and words its outcome. Breakthrough turns away players
 * without a path or in the tribulation, then passes the realm index to the function for the
 * player's path. Both of those compare the balance with the cost, roll once, and write either the
 * realm or the points, not both.
 */
#include "cultivation/breakthrough.h"

#include <cstdint>

#include "cultivation/breakthrough_replies.h"
#include "cultivation/path_prompt.h"
#include "ladder/realm_ladder.h"
#include "world/player_state.h"

namespace yx {
namespace {

using namespace cultivation;

constexpr char kResultHead[] = "────────────\r\nID：";
constexpr char kSucceeded[] = "\r\n────────────\r\n┃突破成功\r\n┃当前境界：";
constexpr char kResultEnd[] = "\r\n────────────";
constexpr char kFailed[] = "\r\n────────────\r\n┃突破失败\r\n┃修为-";
constexpr char kFailedRealm[] = "\r\n┃当前境界：";
constexpr char kUnlimitedSucceeded[] = "\r\n────────────\r\n┃突破成功\r\n┃当前境界：练气";
// The 300 is part of the text, while the amount taken is kUnlimitedPenalty; the two have to change
// together.
constexpr char kUnlimitedFailed[] = "\r\n────────────\r\n┃突破失败\r\n┃修为-300\r\n┃当前境界：练气";
constexpr char kUnlimitedEnd[] = "层\r\n────────────";

std::string NormalBreakthrough(Store& store, const std::string& player, int32_t realm) {
  if (AtDemonSummit(realm)) return kDemonSummitReached;
  if (AtImmortalSummit(realm)) return kImmortalSummitReached;
  const int32_t next = realm + 1;
  const int64_t points = PointsOf(store, player);
  const int64_t cost = StepCost(next);
  if (points < cost) return ShortfallReply(player, MissingPoints(cost, points));

  // A rate of 60 wins on the rolls 1 to 60.
  if (store.random().InRange(1, 100) <= StepRate(next)) {
    SetRealmIndex(store, player, next);
    return kResultHead + player + kSucceeded + std::string(RealmName(next)) + kResultEnd;
  }
  // The penalty belongs to the step that was tried, but the realm stays where it was, so the reply
  // names the current one.
  const int32_t penalty = StepPenalty(next);
  SetPoints(store, player, static_cast<double>(points) - penalty);
  return kResultHead + player + kFailed + std::to_string(penalty) + kFailedRealm +
         std::string(RealmName(realm)) + kResultEnd;
}

std::string UnlimitedBreakthrough(Store& store, const std::string& player, int32_t realm) {
  const int64_t points = PointsOf(store, player);
  const int64_t need = UnlimitedStepCost(realm);
  if (points < need) return ShortfallReply(player, MissingPoints(need, points));

  const bool succeeded = store.random().InRange(1, 100) <= kUnlimitedRate;
  if (succeeded) {
    // Widened before adding, so the largest 32-bit index cannot overflow here.
    SetRealmIndex(store, player, static_cast<double>(realm) + 1);
  } else {
    SetPoints(store, player, static_cast<double>(points) - kUnlimitedPenalty);
  }
  // Read back after the write, so one line serves both outcomes: from index 1004 a success shows
  // layer 5 and a failure layer 4.
  const int64_t layer = static_cast<int64_t>(RealmIndexOf(store, player)) - kUnlimitedBase;
  return kResultHead + player + (succeeded ? kUnlimitedSucceeded : kUnlimitedFailed) +
         std::to_string(layer) + kUnlimitedEnd;
}

}  // namespace

std::string Breakthrough(Store& store, const std::string& player, const std::string&) {
  if (!PathChosen(store, player)) return PathPrompt();
  const int32_t realm = RealmIndexOf(store, player);
  if (InTribulation(realm)) return kStillInTribulation;
  return OnNormalPath(store, player) ? NormalBreakthrough(store, player, realm)
                                     : UnlimitedBreakthrough(store, player, realm);
}

}  // namespace yx
