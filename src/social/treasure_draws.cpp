#include "social/treasure_draws.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "store/value_rules.h"
#include "world/backpack.h"
#include "world/player_state.h"
#include "world/treasure_files.h"

namespace yx {
namespace {

constexpr std::string_view kFreshPool = "300";
constexpr double kPoolFeed = 10;
constexpr int64_t kCultivationPrize = 2000;

constexpr std::string_view kTooFewStones =
    "────────────\r\n┃你的灵石不足\r\n┃需要5000灵石\r\n────────────";
// The header names the single draw for every command: players know the reply by it.
constexpr std::string_view kHeader = "━━━━━━━━━━━━━━\r\n┃藏宝阁单抽获得奖励：━━━━━━━━━━━━━━";
constexpr std::string_view kLineEnd = "\r\n──────────────";

struct Tallies {
  int64_t bouquets = 0;
  int64_t crystalBalls = 0;
  int64_t rabbits = 0;
  int64_t luckyCoins = 0;
  int64_t cultivation = 0;
};

// The pool counts by its integer part: a share leaves a fraction behind (242.4 counts as 242).
int64_t PoolCoins(Store& store) {
  return store.ReadInt64(files::kPrizePool, files::kPrizePoolSection, files::kPrizePoolKey);
}

// A pool value with its fraction, as double-to-text conversion writes it: at most 15
// significant digits, no trailing zeros, no exponent, whatever the locale (303 - 303 * 0.2
// gives "242.4").
std::string PoolText(double value) {
  if (std::fabs(value) >= 1e15) return IntegerText(value);
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
  return std::string(text, end.ptr);
}

// Pays `share` of the pool's integer part and leaves the rest, fraction included.
void PayPoolShare(Store& store, double share, Tallies& tallies) {
  const double coins = static_cast<double>(PoolCoins(store));
  // Saturating: at a pool near the 64-bit limit the double sum can round past it.
  tallies.luckyCoins = SaturatingInt64(static_cast<double>(tallies.luckyCoins) + coins * share);
  store.Write(files::kPrizePool, files::kPrizePoolSection, files::kPrizePoolKey,
              PoolText(coins - coins * share));
}

// The stirring the pavilion makes before every roll. Its draws advance the generator as
// written, but the drawn seed never replaces the state: reseeding from the generator's own
// output would trap it in a few thousand states whose short cycles never reach the rare bands.
void StirGenerator(Random& random) {
  const int32_t rounds = random.InRange(1, 100);
  for (int32_t k = 1; k <= rounds; ++k) {
    const int32_t a = random.InRange(1000, 2500);
    const int32_t b = random.InRange(1, 20);
    const int32_t c = random.InRange(2600, 5000 - static_cast<int64_t>(k) * b);
    random.InRange(a, c);
  }
}

// One roll from 1 to 10000 and its prize. Pool bands read the pool anew, so an earlier draw
// of the same command (a jackpot emptying it) changes what a later share pays.
void DrawOnce(Store& store, Tallies& tallies) {
  Random& random = store.random();
  StirGenerator(random);
  const int32_t roll = random.InRange(1, 10000);
  if (roll <= 5) {
    tallies.luckyCoins = SaturatingAdd(tallies.luckyCoins, PoolCoins(store));
    store.Write(files::kPrizePool, files::kPrizePoolSection, files::kPrizePoolKey, "0");
  } else if (roll <= 15) {
    PayPoolShare(store, 0.2, tallies);
  } else if (roll <= 115) {
    PayPoolShare(store, 0.1, tallies);
  } else if (roll <= 315) {
    // This band has no prize: the only item left for it, the rename card, is one the game
    // never hands out.
  } else if (roll <= 1315) {
    tallies.cultivation += kCultivationPrize;
  } else if (roll <= 2815) {
    ++tallies.crystalBalls;
  } else if (roll <= 4815) {
    ++tallies.rabbits;
  } else {
    ++tallies.bouquets;
  }
}

void AddToBackpack(Store& store, const std::string& player, std::string_view item, int64_t tally) {
  store.AddNumber(backpack::kFile, player, item, static_cast<double>(tally));
}

void AppendPrize(std::string& reply, std::string_view piece, int64_t tally) {
  if (tally == 0) return;
  reply += piece;
  reply += std::to_string(tally);
  reply += kLineEnd;
}

}  // namespace

std::string DrawTreasure(Store& store, const std::string& player, const std::string& /*master*/,
                         int32_t count) {
  if (count < 1) count = 1;

  const int64_t stones = StonesOf(store, player);
  if (stones < kTreasurePrice) return std::string(kTooFewStones);

  // The fresh pool is created only once the price can be paid, so that a refusal writes
  // nothing; the next paid command creates it at the same 300.
  if (!store.FileExists(files::kPrizePool))
    store.Write(files::kPrizePool, files::kPrizePoolSection, files::kPrizePoolKey, kFreshPool);
  SetStones(store, player, static_cast<double>(stones) - static_cast<double>(kTreasurePrice));
  store.WriteNumber(files::kPrizePool, files::kPrizePoolSection, files::kPrizePoolKey,
                    static_cast<double>(PoolCoins(store)) + kPoolFeed);

  Tallies tallies;
  for (int32_t i = 0; i < count; ++i) DrawOnce(store, tallies);

  // All four keys are written even for a zero tally, so every paying player has them.
  AddToBackpack(store, player, backpack::kBouquet, tallies.bouquets);
  AddToBackpack(store, player, backpack::kCrystalBall, tallies.crystalBalls);
  AddToBackpack(store, player, backpack::kRabbit, tallies.rabbits);
  AddToBackpack(store, player, backpack::kLuckyCoin, tallies.luckyCoins);
  AddPoints(store, player, static_cast<double>(tallies.cultivation));

  std::string reply(kHeader);
  AppendPrize(reply, "\r\n┃获得『一束鲜花』*", tallies.bouquets);
  AppendPrize(reply, "\r\n┃获得『心愿水晶球』*", tallies.crystalBalls);
  AppendPrize(reply, "\r\n┃获得『星月兔兔』*", tallies.rabbits);
  AppendPrize(reply, "\r\n┃获得『幸运币』*", tallies.luckyCoins);
  AppendPrize(reply, "\r\n┃获得『修为』*", tallies.cultivation);
  return reply;
}

}  // namespace yx
