#include "social/duels.h"

#include <cmath>
#include <string_view>

#include "store/value_rules.h"
#include "world/cooldowns.h"
#include "world/player_state.h"

namespace yx {
namespace {

constexpr int64_t kCooldownSeconds = 60;
constexpr int64_t kProtectionSeconds = 300;
constexpr int64_t kMinimumCultivation = 5000;
constexpr int32_t kAmountLow = 1000;
constexpr int32_t kAmountHigh = 5000;

// The value rounded to double precision. The chance is defined by double arithmetic, and an
// x87 build (32-bit Windows) keeps intermediate results wider, which turns 56.99999999999999
// into 57; a store to memory rounds them.
double InDouble(double value) {
  volatile double stored = value;
  return stored;
}

// Seconds still to wait, or 0 once `span` seconds lie between now and the stamp (either way).
int64_t SecondsLeft(Store& store, Cooldown which, const std::string& player, int64_t span) {
  const int64_t stamp = CooldownStamp(store, which, player);
  const int64_t now = store.UnixTime();
  // Unsigned, so that a hand-edited stamp far from now cannot overflow the difference.
  const uint64_t elapsed = now >= stamp ? static_cast<uint64_t>(now) - static_cast<uint64_t>(stamp)
                                        : static_cast<uint64_t>(stamp) - static_cast<uint64_t>(now);
  return elapsed < static_cast<uint64_t>(span) ? span - static_cast<int64_t>(elapsed) : 0;
}

int32_t CurrentChance(Store& store, const std::string& player, const std::string& opponent) {
  return DuelChance(PointsOf(store, player), PointsOf(store, opponent));
}

}  // namespace

int32_t DuelChance(int64_t challenger, int64_t opponent) {
  const double total = static_cast<double>(challenger) + static_cast<double>(opponent);
  if (total <= 0) return 0;
  const double share = InDouble(static_cast<double>(challenger) / total);
  const double rounded = InDouble(std::floor(InDouble(share * 10000 + 0.5)) / 10000);
  // The integer part of the rounded share times 100: 0.57 gives 56.99999999999999, so 56.
  return static_cast<int32_t>(InDouble(rounded * 100));
}

std::string CheckDuel(Store& store, const std::string& player, const std::string& opponent,
                      const std::string& /*master*/) {
  if (!IsKnownPlayer(store, opponent)) {
    return "─────────\r\n┃没有这个修仙ID\r\n┃例如：切磋 XXX\r\n─────────";
  }
  if (opponent == player) return "─────────\r\n┃不能切磋自己\r\n─────────";
  if (PointsOf(store, player) < kMinimumCultivation) {
    return "─────────\r\n┃你的修为不足5000\r\n┃无法切磋\r\n─────────";
  }
  if (PointsOf(store, opponent) < kMinimumCultivation) {
    return "─────────\r\n┃对方修为不足5000\r\n┃无法切磋\r\n─────────";
  }
  if (InSeclusion(store, player)) return "─────────\r\n┃当前正在【闭关中】\r\n─────────";
  if (InSeclusion(store, opponent)) return "─────────\r\n┃对方正在【闭关中】\r\n─────────";
  if (const int64_t left = SecondsLeft(store, Cooldown::kChallenged, player, kCooldownSeconds)) {
    return "─────────\r\n┃切磋冷却中\r\n┃还有" + std::to_string(left) + "秒\r\n─────────";
  }
  if (const int64_t left = SecondsLeft(store, Cooldown::kProtected, opponent, kProtectionSeconds)) {
    return "─────────\r\n┃对方切磋保护中\r\n┃还有" + std::to_string(left) + "秒\r\n─────────";
  }
  return "";
}

std::string AnnounceDuel(Store& store, const std::string& player, const std::string& opponent,
                         const std::string& /*master*/) {
  const std::string now = store.UnixTimeText();
  SetCooldownStamp(store, Cooldown::kChallenged, player, now);
  SetCooldownStamp(store, Cooldown::kProtected, opponent, now);
  return "──────────────\r\n┃向ID：" + opponent + "发起切磋\r\n┃切磋成功概率：" +
         std::to_string(CurrentChance(store, player, opponent)) + "%\r\n──────────────";
}

std::string ResolveDuel(Store& store, const std::string& player, const std::string& opponent,
                        const std::string& /*master*/) {
  const int32_t chance = CurrentChance(store, player, opponent);
  Random& random = store.random();
  const bool won = random.InRange(1, 100) <= chance;
  // The winner's gain and the loser's loss are two separate draws, gain first.
  const int32_t gain = random.InRange(kAmountLow, kAmountHigh);
  AddPoints(store, won ? player : opponent, gain);
  const int32_t loss = random.InRange(kAmountLow, kAmountHigh);
  AddPoints(store, won ? opponent : player, -static_cast<double>(loss));

  std::string reply = "──────────────\r\n┃你的ID：" + player + "\r\n┃对方ID：" + opponent;
  if (won) {
    reply += "\r\n──────────────\r\n┃你切磋胜利\r\n┃获得" + std::to_string(gain) +
             "点修为\r\n┃对方切磋失败\r\n┃失去" + std::to_string(loss) + "点修为\r\n──────────────";
  } else {
    reply += "\r\n──────────────\r\n┃你切磋失去\r\n┃失去" + std::to_string(loss) +
             "点修为\r\n┃对方切磋胜利\r\n┃获得" + std::to_string(gain) + "点修为\r\n──────────────";
  }
  return reply;
}

}  // namespace yx
