/*
 * Checks treasure draws: their price, the shared coin pool, the prizes and how often each prize
 * comes. Most tests seed the random generator with a state whose rolls are known, run one command
 * and compare the reply, the balances and the pool. The last test instead makes many draws from
 * one seed and sorts them by what changed in the store. The pool carries over between commands, so
 * the value stored before a draw determines what a share pays.
 */
#include "social/treasure_draws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "social/social_fixture.h"
#include "store/random.h"
#include "world/backpack.h"
#include "world/player_files.h"

namespace yx {
namespace {

constexpr std::string_view kPool = "修仙藏宝阁.ini";
constexpr std::string_view kPoolSection = "总卡池";
constexpr std::string_view kPoolKey = "总幸运币";
constexpr std::string_view kHeader = "━━━━━━━━━━━━━━\r\n┃藏宝阁单抽获得奖励：━━━━━━━━━━━━━━";
constexpr std::string_view kTooFew =
    "────────────\r\n┃你的灵石不足\r\n┃需要5000灵石\r\n────────────";

// Generator states found by searching, named by where their rolls land.
constexpr uint32_t kRollsNothing = 63;               // 207: the band without a prize
constexpr uint32_t kRollsFifthShare = 282;           // 10
constexpr uint32_t kRollsTenthShare = 16;            // 23
constexpr uint32_t kRollsCultivation = 10;           // 973
constexpr uint32_t kRollsJackpotThenShare = 201268;  // 2, then 67

class TreasureTest : public test::SocialTest {
 protected:
  // The generator belongs to the thread and is seeded right before the command, so the same state
  // gives the same rolls whatever ran earlier.
  std::string Draw(int32_t count, uint32_t state) {
    Random::ThisThread().Seed(state);
    return Run([&](Store& s) { return DrawTreasure(s, "1", "", count); });
  }
  std::string Pool() { return Get(kPool, kPoolSection, kPoolKey); }
  std::string Bag(std::string_view item) { return Get(backpack::kFile, "1", item); }
};

TEST_F(TreasureTest, TooFewStonesIsRefusedAndWritesNothing) {
  // One stone short of the price of 5000.
  SetStones("1", "4999");
  EXPECT_EQ(Draw(100, kRollsNothing), kTooFew);
  EXPECT_EQ(Stones("1"), "4999");
  EXPECT_FALSE(dir_.Exists(std::string(kPool)));
  EXPECT_FALSE(dir_.Exists(std::string(backpack::kFile)));
}

TEST_F(TreasureTest, PrizelessDrawOnFreshFolderPaysOnceFeedsPoolAndWritesEveryKey) {
  SetStones("1", "5000");
  EXPECT_EQ(Draw(1, kRollsNothing), kHeader);
  EXPECT_EQ(Stones("1"), "0");
  // Without a pool file the pool starts at 300, and the command adds 10.
  EXPECT_EQ(Pool(), "310");
  // The item keys are written with 0 even though nothing was won.
  for (std::string_view item :
       {backpack::kBouquet, backpack::kCrystalBall, backpack::kRabbit, backpack::kLuckyCoin}) {
    EXPECT_EQ(Bag(item), "0") << item;
  }
  EXPECT_EQ(Cultivation("1"), "0");
}

TEST_F(TreasureTest, PoolFileWithoutTheKeyCountsAsZero) {
  // An unrelated entry makes the file exist without the pool's key. The start value of 300 then
  // does not apply: 0 + 10 = 10.
  Set(kPool, "其他", "键", "1");
  SetStones("1", "9000");
  Draw(1, kRollsNothing);
  EXPECT_EQ(Pool(), "10");
}

TEST_F(TreasureTest, HundredDrawsCostThePriceOnce) {
  SetStones("1", "12345");
  // The price is per command and not per draw: 12345 - 5000 = 7345.
  Draw(100, kRollsNothing);
  EXPECT_EQ(Stones("1"), "7345");
}

TEST_F(TreasureTest, CultivationPrizeIsAdded) {
  SetStones("1", "5000");
  SetCultivation("1", "100");
  // A count of 0 still makes one draw, here winning 2000 on top of the 100 already held.
  EXPECT_EQ(Draw(0, kRollsCultivation),
            std::string(kHeader) + "\r\n┃获得『修为』*2000\r\n──────────────");
  EXPECT_EQ(Cultivation("1"), "2100");
}

// The pool is fed 10 before the roll, then the share is taken from its integer part.
TEST_F(TreasureTest, SharesPayTheirPartOfThePoolsIntegerPart) {
  struct Case {
    uint32_t state;
    const char* stored;
    const char* paid;
    const char* left;
  };
  // For 232.4 the pool becomes 242.4 and its integer part 242. The player gets 48 of the 48.4,
  // while the pool loses the full 48.4 and keeps 193.6. Likewise 293 becomes 303, whose fifth of
  // 60.6 pays 60 and leaves 242.4.
  for (const Case& c :
       {Case{kRollsFifthShare, "232.4", "48", "193.6"},  // 242 * 0.2 = 48.4
        Case{kRollsFifthShare, "293", "60", "242.4"}, Case{kRollsTenthShare, "290", "30", "270"}}) {
    Set(kPool, kPoolSection, kPoolKey, c.stored);
    // Coins are reset so that the bag shows this payment alone, and the stones are refilled
    // because each pass costs 5000.
    Set(backpack::kFile, "1", backpack::kLuckyCoin, "0");
    SetStones("1", "5000");
    EXPECT_EQ(Draw(1, c.state),
              std::string(kHeader) + "\r\n┃获得『幸运币』*" + c.paid + "\r\n──────────────");
    EXPECT_EQ(Bag(backpack::kLuckyCoin), c.paid) << c.stored;
    EXPECT_EQ(Pool(), c.left) << c.stored;
  }
}

TEST_F(TreasureTest, JackpotEmptiesThePoolBeforeALaterShare) {
  SetStones("1", "5000");
  // The pool is fed once for the whole command: 490 + 10 = 500 goes to the jackpot, and the second
  // roll finds 0, pays nothing and adds no line to the reply.
  Set(kPool, kPoolSection, kPoolKey, "490");
  EXPECT_EQ(Draw(2, kRollsJackpotThenShare),
            std::string(kHeader) + "\r\n┃获得『幸运币』*500\r\n──────────────");
  EXPECT_EQ(Pool(), "0");
  EXPECT_EQ(Bag(backpack::kLuckyCoin), "500");
}

// Single draws in one uncommitted transaction, each sorted into its band by what it changed.
TEST_F(TreasureTest, BandsComeWithTheirChances) {
  constexpr int kDraws = 10000;
  Random::ThisThread().Seed(20241007);
  // One store stays open for the whole loop, so each draw sees the writes of those before it
  // without a commit in between.
  Store store = data_.Open();
  // Enough stones for every draw; running out would turn later draws into refusals, which would be
  // tallied as nothing.
  store.WriteNumber(files::kStones, files::kStonesSection, "1", 5000.0 * kDraws);
  auto held = [&](std::string_view item) { return store.ReadInt64(backpack::kFile, "1", item); };
  std::map<std::string, int> seen;
  for (int i = 0; i < kDraws; ++i) {
    // The pool as it stands after feeding and before the roll, needed below to tell the coin
    // prizes apart.
    const int64_t fed =
        (store.FileExists(kPool) ? store.ReadInt64(kPool, kPoolSection, kPoolKey) : 300) + 10;
    const int64_t coins = held(backpack::kLuckyCoin);
    const int64_t bouquets = held(backpack::kBouquet);
    const int64_t balls = held(backpack::kCrystalBall);
    const int64_t rabbits = held(backpack::kRabbit);
    const int64_t points = store.ReadInt64(files::kCultivation, files::kCultivationSection, "1");
    DrawTreasure(store, "1", "", 1);
    const double pool = std::stod(store.Read(kPool, kPoolSection, kPoolKey));
    if (held(backpack::kLuckyCoin) != coins) {
      // A coin prize is recognised by what is left: nothing after the jackpot, four fifths after
      // the larger share, otherwise the smaller one. The tolerance absorbs floating-point
      // rounding.
      seen[pool == 0 ? "jackpot" : std::fabs(pool - fed * 0.8) < 1e-6 ? "fifth" : "tenth"]++;
    } else if (held(backpack::kBouquet) != bouquets) {
      seen["bouquet"]++;
    } else if (held(backpack::kCrystalBall) != balls) {
      seen["ball"]++;
    } else if (held(backpack::kRabbit) != rabbits) {
      seen["rabbit"]++;
    } else if (store.ReadInt64(files::kCultivation, files::kCultivationSection, "1") != points) {
      seen["cultivation"]++;
    } else {
      seen["nothing"]++;
    }
  }
  // These chances add up to 0.9995. The jackpot is tallied but not checked, as the remaining
  // 0.0005 would give only about 5 hits in 10000 draws.
  const std::map<std::string, double> share = {
      {"fifth", 0.001}, {"tenth", 0.01}, {"nothing", 0.02},  {"cultivation", 0.1},
      {"ball", 0.15},   {"rabbit", 0.2}, {"bouquet", 0.5185}};
  for (const auto& [band, chance] : share) {
    const double expected = chance * kDraws;
    // The bounds are wide because the rarest checked band expects just 10 hits and passes with 6
    // to 14. The fixed seed keeps the result the same from run to run.
    EXPECT_GT(seen[band], expected * 0.5) << band;
    EXPECT_LT(seen[band], expected * 1.5) << band;
  }
}

}  // namespace
}  // namespace yx
