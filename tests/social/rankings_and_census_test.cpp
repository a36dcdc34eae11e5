/*
 * Checks the two rankings and the census by comparing whole replies. All three take the players to
 * be the numbers from 1 up to the stored counter, whatever entries exist: a number without an
 * entry still counts, while an entry outside that range or under a key such as 07 belongs to
 * nobody. Each test therefore sets the counter as well as the entries, and several use a very high
 * counter with only a few entries.
 */
#include "social/rankings_and_census.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "social/social_fixture.h"
#include "world/player_files.h"

namespace yx {
namespace {

constexpr const char* kCultivationHeader = "━━━━━━━━━━━━━━\r\n┃修为榜\r\n━━━━━━━━━━━━━━";
constexpr const char* kStonesHeader = "━━━━━━━━━━━━━━\r\n┃灵石榜\r\n━━━━━━━━━━━━━━";

// The expected list: (PlayerId, value) in rank order.
std::string Listing(const char* header, const char* label,
                    const std::vector<std::pair<int, std::string>>& ranks) {
  // Rank numbers come from the position alone, so callers pass the pairs already sorted, and equal
  // values still get different numbers.
  std::string text = header;
  for (size_t i = 0; i < ranks.size(); ++i) {
    text += "\r\n┃No." + std::to_string(i + 1) + "\r\n┃修仙ID：" + std::to_string(ranks[i].first) +
            label + ranks[i].second + "\r\n──────────────";
  }
  return text;
}

class RankingTest : public test::SocialTest {
 protected:
  // This and Stones below run the rankings; within this class they hide the readers of the same
  // name that take an id.
  std::string Cultivation() {
    return Run([](Store& s) { return RankCultivation(s); });
  }
  std::string Stones() {
    return Run([](Store& s) { return RankSpiritStones(s); });
  }
};

TEST_F(RankingTest, NoPlayersGiveTheHeaderAlone) {
  EXPECT_EQ(Cultivation(), kCultivationHeader);
  // A negative counter means no players, just as the missing counter does in the line before.
  SetPlayerCount("-3");
  EXPECT_EQ(Stones(), kStonesHeader);
}

// Player 2 has no entry and ranks as 0, between positive and negative balances; equal values
// keep ascending PlayerId; a balance above 2^31 ranks by its true value.
TEST_F(RankingTest, OrdersByFullValueWithTiesInPlayerIdOrder) {
  SetPlayerCount("6");
  const std::vector<std::pair<const char*, const char*>> stones = {
      {"1", "300"}, {"3", "300"}, {"4", "-5"}, {"5", "100"}, {"6", "3000000000"}};
  for (const auto& [id, value] : stones) SetStones(id, value);
  EXPECT_EQ(Stones(),
            Listing(kStonesHeader, "\r\n┃灵石：",
                    {{6, "3000000000"}, {1, "300"}, {3, "300"}, {5, "100"}, {2, "0"}, {4, "-5"}}));
}

TEST_F(RankingTest, ListsAtMostTen) {
  struct Case {
    int players;
    int listed;
  };
  for (const Case& c : {Case{3, 3}, Case{25, 10}}) {
    SetPlayerCount(std::to_string(c.players));
    std::vector<std::pair<int, std::string>> ranks;
    for (int id = 1; id <= c.players; ++id)
      SetCultivation(std::to_string(id), std::to_string(id * 10));
    // Values are ten times the id, so the highest id leads. With 25 players the expected ids run
    // from 25 down to 16.
    for (int id = c.players; id > c.players - c.listed; --id)
      ranks.push_back({id, std::to_string(id * 10)});
    EXPECT_EQ(Cultivation(), Listing(kCultivationHeader, "\r\n┃修为：", ranks)) << c.players;
  }
}

// However high the counter, the numbers without an entry rank as 0 in ascending PlayerId, so a
// few entries and a counter of 2147483647 still give ten lines; a key the game never writes
// ("07") or one beyond the counter is nobody.
TEST_F(RankingTest, NumbersWithoutEntryRankAsZeroWhateverTheCounter) {
  for (const auto& [id, value] :
       {std::pair{"5", "100"}, {"3", "-1"}, {"2", "0"}, {"07", "999"}, {"2147483648", "50"}}) {
    SetStones(id, value);
  }
  SetPlayerCount("2147483647");
  // Player 2's stored 0 ranks among the missing entries by id. Player 3 with -1 falls behind more
  // zeros than ten lines can hold and is not shown.
  EXPECT_EQ(Stones(), Listing(kStonesHeader, "\r\n┃灵石：",
                              {{5, "100"},
                               {1, "0"},
                               {2, "0"},
                               {4, "0"},
                               {6, "0"},
                               {7, "0"},
                               {8, "0"},
                               {9, "0"},
                               {10, "0"},
                               {11, "0"}}));
  // Lowering the counter to 4 drops player 5 despite the 100 stones, and leaves so few zeros that
  // player 3 appears last.
  SetPlayerCount("4");
  EXPECT_EQ(Stones(),
            Listing(kStonesHeader, "\r\n┃灵石：", {{1, "0"}, {2, "0"}, {4, "0"}, {3, "-1"}}));
}

TEST_F(RankingTest, CensusCountsNumbersWithoutEntryAsWithoutAPath) {
  SetPlayerCount("2147483647");
  // Only 1 and 5 count here: 0 lies below the range, 05 is not how the id is written, and
  // 2147483648 is one past the counter.
  for (const char* id : {"1", "5", "0", "05", "2147483648"}) {
    Set(files::kPathChoice, id, "修炼方向", "正常练气");
  }
  // The counter itself is still a player, so the range includes its upper end.
  Set(files::kPathChoice, "2147483647", "修炼方向", "无限练气");
  // A chosen flag without a direction leaves player 9 among the undecided: 2147483647 - 2 - 1 =
  // 2147483644.
  Set(files::kPathChoice, "9", "已选择", "真");
  EXPECT_EQ(Run([](Store& s) { return ReportCensus(s); }),
            "────────────\r\n┃当前修仙者人数：2147483647\r\n────────────\r\n┃有2人选择了正常练气"
            "\r\n┃有1人选择了无限练气\r\n┃有2147483644人未选择突破方向\r\n────────────");
}

TEST_F(RankingTest, CensusCountsEachPath) {
  // The undecided are what remains of the counter: 12 - 5 - 2 = 5.
  SetPlayerCount("12");
  for (const char* id : {"1", "2", "4", "8", "12"})
    Set(files::kPathChoice, id, "修炼方向", "正常练气");
  for (const char* id : {"3", "9"}) Set(files::kPathChoice, id, "修炼方向", "无限练气");
  Set(files::kPathChoice, "13", "修炼方向", "正常练气");  // beyond the count: not a player
  EXPECT_EQ(
      Run([](Store& s) { return ReportCensus(s); }),
      "────────────\r\n┃当前修仙者人数：12\r\n────────────\r\n┃有5人选择了正常练气\r\n┃有2人选择"
      "了无限练气\r\n┃有5人未选择突破方向\r\n────────────");
}

// A missing counter is echoed as blank text rather than as 0, while the three tallies are still
// printed as 0.
TEST_F(RankingTest, CensusWithoutCounterShowsItEmpty) {
  EXPECT_EQ(
      Run([](Store& s) { return ReportCensus(s); }),
      "────────────\r\n┃当前修仙者人数：\r\n────────────\r\n┃有0人选择了正常练气\r\n┃有0人选择"
      "了无限练气\r\n┃有0人未选择突破方向\r\n────────────");
}

}  // namespace
}  // namespace yx
