/*
 * Compares the complete replies of the profile commands with expected cards. A test puts balances
 * and realm into the store through the fixture, runs a command with Run and checks the returned
 * text; Card builds the expected text for a player without a sect or a gender. Snapshots taken
 * before and after show that a fresh player's card and a refused lookup write nothing.
 */
#include "cultivation/profile.h"

#include <gtest/gtest.h>

#include <string>

#include "cultivation_fixture.h"
#include "world/player_files.h"

namespace yx::test {
namespace {

const std::string kNoSuchPlayer =
    "────────────\r\n┃玩家不存在\r\n┃请输入正确的玩家ID\r\n┃例如：查询ID 1\r\n────────────";
const std::string kNewPlayerTail = std::string("\r\n───────────\r\n【宗门信息】\r\n") +
                                   "┃宗门：无\r\n" + "───────────\r\n┃性别：" + "未设置" +
                                   "\r\n───────────";

std::string Card(const std::string& player, const std::string& points, const std::string& stones,
                 const std::string& realm) {
  return "───────────\r\nID：" + player + "\r\n┃修为：" + points + "\r\n┃灵石：" + stones +
         "\r\n───────────\r\n┃境界：" + realm + kNewPlayerTail;
}

using ProfileTest = CultivationTest;

TEST_F(ProfileTest, FreshPlayerShowsZeroBalancesAndNoRealm) {
  SetCultivation("1", "0");
  Set(files::kStones, files::kStonesSection, "1", "0");
  const auto before = Snapshot();
  EXPECT_EQ(Run([](Store& s) { return ShowProfile(s, "1", ""); }), Card("1", "0", "0", "无"));
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ProfileTest, LookupShowsAnyRegisteredPlayer) {
  SetPlayer("2", "无限练气", "1000", "3500");
  // This test sets no stones, and the card then leaves that field empty instead of showing 0.
  EXPECT_EQ(Run([](Store& s) { return LookupPlayer(s, "1", "2", ""); }),
            Card("2", "3500", "", "练气0层"));
}

TEST_F(ProfileTest, LookupRefusesWhatIsNoRegisteredNumber) {
  SetCultivation("2", "0");
  const auto before = Snapshot();
  // "02" is refused although player 2 has an entry, so the number must match as text and not by
  // value.
  for (const char* argument : {"", "9", "abc", "02"}) {
    SCOPED_TRACE(argument);
    EXPECT_EQ(Run([&](Store& s) { return LookupPlayer(s, "1", argument, ""); }), kNoSuchPlayer);
  }
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace yx::test
