#include "cultivation/practice_and_mining.h"

#include <cstdint>
#include <optional>
#include <string_view>

#include "cultivation/sect_gender_tail.h"
#include "store/value_rules.h"
#include "world/cooldowns.h"
#include "world/player_registry.h"
#include "world/player_state.h"
#include "world/settings_files.h"

namespace yx {
namespace {

constexpr char kInSeclusion[] = "────────────\r\n当前正在【闭关中】\r\n────────────";
constexpr char kCoolingHead[] = "────────────\r\n┃当前还在冷却中\r\n┃还有";
constexpr char kCoolingTail[] = "秒\r\n────────────";
constexpr char kCardHead[] = "───────────\r\nID：";
constexpr char kPracticeGain[] = "\r\n┃修炼完成\r\n┃获得";
constexpr char kPracticeRealm[] = "点修为\r\n───────────\r\n┃境界：";
constexpr char kPracticePoints[] = "\r\n┃修为：";
constexpr char kMiningGain[] = "\r\n┃开采完成\r\n┃获得";
constexpr char kMiningStones[] = "灵石\r\n───────────\r\n┃灵石：";

constexpr int64_t kCooldownSeconds = 299;

// A file and the one section of it a command uses.
struct FileSection {
  std::string_view file;
  std::string_view section;
};
// The operator's reward ranges, keys 下限 and 上限.
constexpr FileSection kPracticeReward{files::kPracticeReward, files::kPracticeRewardSection};
constexpr FileSection kMiningReward{files::kMiningReward, files::kMiningRewardSection};

// The refusal that comes before any reward: seclusion first, then the cooldown.
std::optional<std::string> Refusal(Store& store, const std::string& player,
                                   const std::string& master, Cooldown cooldown, int64_t now) {
  if (InSeclusion(store, player)) return kInSeclusion;
  if (IsMaster(player, master)) return std::nullopt;
  // Saturating, so that a hand-edited stamp at either end of the 64-bit range cannot
  // overflow: one far in the past has long cooled down, one far ahead waits at most the limit.
  const int64_t elapsed = SaturatingSubtract(now, CooldownStamp(store, cooldown, player));
  if (elapsed < kCooldownSeconds) {
    return kCoolingHead + std::to_string(SaturatingSubtract(kCooldownSeconds, elapsed)) +
           kCoolingTail;
  }
  return std::nullopt;
}

// Bounds missing from the file default to 2500 .. 5000; they are 32-bit values.
int32_t DrawReward(Store& store, const FileSection& range) {
  const int32_t low = ParseInt32(
      store.Read(range.file, range.section, files::kRewardLowKey, files::kDefaultRewardLow));
  const int32_t high = ParseInt32(
      store.Read(range.file, range.section, files::kRewardHighKey, files::kDefaultRewardHigh));
  return store.random().InRange(low, high);
}

void StampCooldown(Store& store, const std::string& player, Cooldown cooldown, int64_t now) {
  SetCooldownStamp(store, cooldown, player, std::to_string(now));
}

}  // namespace

std::string Practice(Store& store, const std::string& player, const std::string& master) {
  const int64_t now = store.UnixTime();
  store.random().Seed(PracticeSeed(now, player));
  if (auto refusal = Refusal(store, player, master, Cooldown::kPractice, now)) return *refusal;

  const int32_t gain = DrawReward(store, kPracticeReward);
  SetPoints(store, player, static_cast<double>(PointsOf(store, player)) + gain);
  StampCooldown(store, player, Cooldown::kPractice, now);

  const std::string points = PointsEntry(store, player);
  return kCardHead + player + kPracticeGain + std::to_string(gain) + kPracticeRealm +
         RealmText(store, player) + kPracticePoints + points + SectGenderTail(store, player);
}

std::string Mine(Store& store, const std::string& player, const std::string& master) {
  const int64_t now = store.UnixTime();
  store.random().Seed(MiningSeed(now, player));
  if (auto refusal = Refusal(store, player, master, Cooldown::kMining, now)) return *refusal;

  const int32_t gain = DrawReward(store, kMiningReward);
  SetStones(store, player, static_cast<double>(StonesOf(store, player)) + gain);
  StampCooldown(store, player, Cooldown::kMining, now);

  const std::string stones = StonesEntry(store, player);
  return kCardHead + player + kMiningGain + std::to_string(gain) + kMiningStones + stones +
         SectGenderTail(store, player);
}

}  // namespace yx
