/*
 * Pins the realm ladder's lookup functions to known values. A table gives name, cost, rate and
 * penalty at chosen indexes, and sweeps then check rules that tie the functions together: the two
 * branches match step for step, and a failure takes no more than the step costs. Later tests cover
 * the range predicates, the separate cost scale from realm 1000 up, and the text shown for an
 * entry and a path.
 */
#include "ladder/realm_ladder.h"

#include <gtest/gtest.h>

namespace yx {
namespace {

struct Spot {
  int32_t index;
  std::string_view name;
  int64_t cost;
  // Can be 0 beside a real cost: steps 42 and 52 in the table cost 170000 and 220000 but have rate
  // and penalty 0.
  int32_t rate;
  int32_t penalty;
};

// Spot values across every part of the ladder: trunk ends, the tribulation, the first and last
// generated steps of both branches, the summits and the empty slots around them.
constexpr Spot kSpots[] = {
    {0, "", 0, 0, 0},
    {1, "练气初期", 500, 100, 0},
    {2, "练气中期", 1375, 95, 80},
    {22, "化神中期", 70000, 75, 100},
    {40, "大乘巅峰", 160000, 60, 100},
    {41, "渡劫期1重", 165000, 60, 100},
    {42, "渡劫期2重", 170000, 0, 0},
    {52, "渡劫期12重", 220000, 0, 0},
    {53, "散仙1重", 225000, 20, 300},
    {61, "散仙9重", 305000, 20, 300},
    {62, "地仙1重", 315000, 20, 300},
    {151, "仙尊9重", 3630000, 20, 300},
    {152, "道祖", 3690000, 10, 1000},
    {153, "道境圣人", 5000000, 10, 2000},
    {154, "无上仙帝", 10000000, 10, 5000},
    {155, "永恒★仙境", 20000000, 5, 50000},
    {156, "", 0, 0, 0},
    {199, "", 0, 0, 0},
    {200, "入魔1重", 225000, 20, 300},
    {208, "入魔9重", 305000, 20, 300},
    {227, "幽魔1重", 630000, 20, 300},
    {298, "魔尊9重", 3630000, 20, 300},
    {299, "魔祖", 3690000, 10, 1000},
    {300, "魔源至尊", 5000000, 10, 2000},
    {301, "混沌魔神", 10000000, 10, 5000},
    {302, "永恒★魔境", 20000000, 5, 50000},
    {303, "", 0, 0, 0},
    {500, "", 0, 0, 0},
    {501, "", 0, 0, 0},
    {1000, "", 0, 0, 0},
    {1005, "", 0, 0, 0},
    {-1, "", 0, 0, 0},
    {INT32_MIN, "", 0, 0, 0},
    {INT32_MAX, "", 0, 0, 0},
};

TEST(RealmLadderTest, SpotValues) {
  for (const Spot& spot : kSpots) {
    SCOPED_TRACE(spot.index);
    EXPECT_EQ(RealmName(spot.index), spot.name);
    EXPECT_EQ(StepCost(spot.index), spot.cost);
    EXPECT_EQ(StepRate(spot.index), spot.rate);
    EXPECT_EQ(StepPenalty(spot.index), spot.penalty);
  }
}

TEST(RealmLadderTest, DemonBranchMirrorsTheImmortalBranch) {
  // Index 53 pairs with 200 and 155 with 302, so the offset is 147. The names differ between the
  // branches, so only their presence is checked.
  for (int32_t i = 53; i <= 155; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(RealmName(i + 147).empty());
    EXPECT_EQ(StepCost(i + 147), StepCost(i));
    EXPECT_EQ(StepRate(i + 147), StepRate(i));
    EXPECT_EQ(StepPenalty(i + 147), StepPenalty(i));
  }
}

TEST(RealmLadderTest, Ranges) {
  struct Case {
    int32_t realm;
    bool tribulation, immortalSummit, demonSummit;
  };
  // The summit checks hold beyond the last named step: 199 still counts as the immortal summit and
  // 1000 as the demon one, though RealmName gives an empty name for both.
  const Case cases[] = {
      {40, false, false, false}, {41, true, false, false},   {52, true, false, false},
      {53, false, false, false}, {154, false, false, false}, {155, false, true, false},
      {199, false, true, false}, {200, false, false, false}, {301, false, false, false},
      {302, false, false, true}, {1000, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.realm);
    EXPECT_EQ(InTribulation(c.realm), c.tribulation);
    EXPECT_EQ(AtImmortalSummit(c.realm), c.immortalSummit);
    EXPECT_EQ(AtDemonSummit(c.realm), c.demonSummit);
  }
}

// A breakthrough rolls only when the balance holds the step's cost, so a failure can never take
// the balance below 0 as long as no step costs less than it takes.
TEST(RealmLadderTest, NoStepCostsLessThanItsFailureTakes) {
  for (int32_t index = -2; index <= 600; ++index) {
    EXPECT_GE(StepCost(index), StepPenalty(index)) << index;
  }
  // The smallest int is spelled as a subtraction because 2147483648 does not fit an int, and a
  // braced list of mixed types would not compile here.
  for (int32_t index : {-2147483647 - 1, 2147483647}) {
    EXPECT_GE(StepCost(index), StepPenalty(index)) << index;
  }
}

TEST(RealmLadderTest, UnlimitedScale) {
  // From realm 1000 the cost is (realm - 999) * 3000, so 1005 gives 18000. The LL below keeps the
  // expected product, 6442447944000, from overflowing int.
  EXPECT_EQ(UnlimitedStepCost(1000), 3000);
  EXPECT_EQ(UnlimitedStepCost(1005), 6 * 3000);
  EXPECT_EQ(UnlimitedStepCost(2147483647), (2147483647LL - 999) * 3000);
  // Below layer 0 a roll still needs what its failure takes.
  for (int32_t realm : {999, 0, -2147483647 - 1}) EXPECT_EQ(UnlimitedStepCost(realm), 300) << realm;
}

TEST(RealmLadderTest, RealmDisplay) {
  struct Case {
    std::string_view entry, path;
    // nullopt means there is no realm to show, while an empty string is the name of an empty slot
    // such as 156.
    std::optional<std::string> shown;
  };
  const Case cases[] = {
      {"", "", std::nullopt},          {"", "无限练气", std::nullopt},
      {"0", "正常练气", std::nullopt}, {"0", "", std::nullopt},
      {"1", "正常练气", "练气初期"},   {"53", "正常练气", "散仙1重"},
      {"1000", "无限练气", "练气0层"}, {"1005", "无限练气", "练气5层"},
      {"156", "正常练气", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + "/" + std::string(c.path));
    EXPECT_EQ(RealmDisplay(c.entry, c.path), c.shown);
  }
}

}  // namespace
}  // namespace yx
