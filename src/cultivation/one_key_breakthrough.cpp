#include "cultivation/one_key_breakthrough.h"

#include <algorithm>
#include <cstdint>

#include "cultivation/binomial_draw.h"
#include "cultivation/breakthrough_replies.h"
#include "cultivation/path_prompt.h"
#include "ladder/realm_ladder.h"
#include "world/player_state.h"

namespace yx {
namespace {

using namespace cultivation;

constexpr char kSummaryHead[] = "───────────────\r\nID：";
constexpr char kUnlimitedRealm[] = "\r\n───────────────\r\n┃突破完成\r\n┃当前境界：练气";
constexpr char kUnlimitedStill[] = "层\r\n┃当前还需";
constexpr char kStillTail[] = "点修为即可突破\r\n───────────────\r\n┃突破了";
constexpr char kSucceededCount[] = "次\r\n┃突破成功";
constexpr char kFailedCount[] = "次\r\n┃突破失败";
constexpr char kLostPoints[] = "次\r\n┃修为-";
constexpr char kSummaryEnd[] = "\r\n───────────────";
constexpr char kFirstBreakthroughNeeded[] =
    "──────────────\r\n┃请先完成一次正常突破\r\n──────────────";
constexpr char kDemonSummitSummary[] =
    "\r\n───────────────\r\n┃突破完成\r\n┃当前境界：永恒★魔境\r\n───────────────\r\n┃突破了";
constexpr char kImmortalSummitSummary[] =
    "\r\n───────────────\r\n┃突破完成\r\n┃当前境界：永恒★仙境\r\n───────────────\r\n┃突破了";
constexpr char kNormalRealm[] = "\r\n───────────────\r\n┃突破完成\r\n┃当前境界：";
constexpr char kNormalStill[] = "\r\n┃当前还需";

// The counts that close every summary: "突破了N次 ... 修为-lost".
std::string Counts(int64_t attempts, int64_t failures, int64_t lost) {
  return std::to_string(attempts) + kSucceededCount + std::to_string(attempts - failures) +
         kFailedCount + std::to_string(failures) + kLostPoints + std::to_string(lost) + kSummaryEnd;
}

// The loop's stop test before every attempt: the balance no longer holds the layer's cost, or
// the layer is the largest index the realm file holds.
bool UnlimitedRunEnds(int64_t points, int32_t realm) {
  return points < UnlimitedStepCost(realm) || realm == kLastStorableRealm;
}

// How many attempts in a row the loop below is sure to make from this balance and layer,
// whatever their outcomes: before each of them the balance still holds the cost, and the layer
// is below the largest the realm file holds. The cost rises by 3000 a layer (or stays at 300 below
// layer 0) while a failure takes 300, so the tightest cases are all failures (the balance falls
// most) and all successes (the cost rises most).
int64_t SureAttempts(int64_t points, int32_t realm) {
  if (UnlimitedRunEnds(points, realm)) return 0;
  const int64_t failuresPaid = (points - UnlimitedStepCost(realm)) / kUnlimitedPenalty;
  // The highest layer whose cost the untouched balance holds.
  const int64_t layersPaid = 999 + points / 3000 - realm;
  const int64_t layersStorable = int64_t{kLastStorableRealm} - 1 - realm;
  return 1 + std::min({failuresPaid, layersPaid, layersStorable});
}

// Attempts below this many are rolled one by one; above it the run is drawn at once.
constexpr int64_t kFewestDrawnAtOnce = 16;

std::string UnlimitedOneKey(Store& store, const std::string& player) {
  int64_t points = PointsOf(store, player);
  int32_t realm = RealmIndexOf(store, player);
  int64_t attempts = 0;
  int64_t failures = 0;
  Random& random = store.random();
  for (;;) {
    // A run that cannot reach the end has the same outcome in distribution as its rolls one by
    // one (each independent at the announced chance): successes drawn binomially at once. So
    // a balance of 10^13 (billions of attempts) answers as quickly as a small one.
    const int64_t sure = SureAttempts(points, realm);
    if (sure >= kFewestDrawnAtOnce) {
      const int64_t successes = DrawSuccesses(random, sure, kUnlimitedRate);
      realm = static_cast<int32_t>(realm + successes);
      points -= (sure - successes) * kUnlimitedPenalty;
      failures += sure - successes;
      attempts += sure;
      continue;
    }
    random.SelfReseed();
    if (UnlimitedRunEnds(points, realm)) break;
    if (random.InRange(1, 100) <= 100 - kUnlimitedRate) {
      points -= kUnlimitedPenalty;
      ++failures;
    } else {
      ++realm;
    }
    ++attempts;
  }
  const std::string still = MissingPoints(UnlimitedStepCost(realm), points);
  SetPoints(store, player, static_cast<double>(points));
  SetRealmIndex(store, player, realm);

  if (attempts == 0) return ShortfallReply(player, still);
  return kSummaryHead + player + kUnlimitedRealm +
         std::to_string(static_cast<int64_t>(realm) - kUnlimitedBase) + kUnlimitedStill + still +
         kStillTail + Counts(attempts, failures, failures * kUnlimitedPenalty);
}

std::string NormalOneKey(Store& store, const std::string& player) {
  if (RealmEntry(store, player) == "0") return kFirstBreakthroughNeeded;
  const int32_t start = RealmIndexOf(store, player);
  if (InTribulation(start)) return kStillInTribulation;
  if (AtDemonSummit(start)) return kDemonSummitReached;
  if (AtImmortalSummit(start)) return kImmortalSummitReached;

  int64_t attempts = 0;
  int64_t failures = 0;
  int64_t lost = 0;
  // The shortfall shown is cost − points of the step where the loop ended; 0 at a summit.
  int64_t stillCost = 0;
  int64_t stillPoints = 0;
  Random& random = store.random();
  for (;;) {
    random.SelfReseed();
    const int32_t realm = RealmIndexOf(store, player);
    const int32_t next = realm + 1;
    const int64_t points = PointsOf(store, player);
    if (points < StepCost(next)) {
      stillCost = StepCost(next);
      stillPoints = points;
      break;
    }
    if (random.InRange(1, 100) <= 100 - StepRate(next)) {
      // A roll that cannot be won ends the loop uncounted: the tribulation takes over, or the
      // summit is reached. An index below the ladder (only a hand edit) has no next step either.
      if (InTribulation(realm)) {
        stillCost = StepCost(next);
        stillPoints = points;
        break;
      }
      if (AtDemonSummit(realm) || AtImmortalSummit(realm) || RealmName(next).empty()) break;
      SetPoints(store, player, static_cast<double>(points) - StepPenalty(next));
      lost += StepPenalty(next);
      ++failures;
    } else {
      SetRealmIndex(store, player, next);
    }
    ++attempts;
  }

  const int32_t reached = RealmIndexOf(store, player);
  const std::string still = MissingPoints(stillCost, stillPoints);
  if (attempts == 0) return ShortfallReply(player, still);
  if (AtDemonSummit(reached))
    return kSummaryHead + player + kDemonSummitSummary + Counts(attempts, failures, lost);
  if (AtImmortalSummit(reached))
    return kSummaryHead + player + kImmortalSummitSummary + Counts(attempts, failures, lost);
  return kSummaryHead + player + kNormalRealm + std::string(RealmName(reached)) + kNormalStill +
         still + kStillTail + Counts(attempts, failures, lost);
}

}  // namespace

std::string OneKeyBreakthrough(Store& store, const std::string& player, const std::string&) {
  if (!PathChosen(store, player)) return PathPrompt();
  return OnNormalPath(store, player) ? NormalOneKey(store, player) : UnlimitedOneKey(store, player);
}

}  // namespace yx
