#include "social/master_grants.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/platform.h"
#include "social/social_fixture.h"
#include "world/player_files.h"

namespace yx {
namespace {

constexpr const char* kNoRight = "你没有权限";

class GrantsTest : public test::SocialTest {};

TEST_F(GrantsTest, GrantsToOnePlayer) {
  struct Case {
    bool stones;
    const char* target;
    int64_t amount;
    const char* sender;
    const char* master;
    const char* reply;
    const char* before;  // "" for no entry
    const char* after;
  };
  for (const Case& c : {
           Case{false, "5", 1000, "2", "1", kNoRight, "7000", "7000"},
           Case{false, "5", 1000, "", "", kNoRight, "7000", "7000"},
           Case{false, "5", -300, "1", "1",
                "──────────────\r\n┃已给ID：5\r\n┃扣除了300点修为\r\n──────────────", "200",
                "-100"},
           Case{false, "5", 0, "1", "1",
                "──────────────\r\n┃已给ID：5\r\n┃增加了0点修为\r\n──────────────", "200", "200"},
           Case{true, "5", 1000, "1", "1",
                "──────────────\r\n┃已给ID：5\r\n┃增加了1000个灵石\r\n──────────────", "20",
                "1020"},
           Case{true, "8", 1000, "1", "1",
                "──────────────\r\n┃已给ID：8\r\n┃增加了1000个灵石\r\n──────────────", "", "1000"},
       }) {
    auto value = [&] { return c.stones ? Stones(c.target) : Cultivation(c.target); };
    if (*c.before) c.stones ? SetStones(c.target, c.before) : SetCultivation(c.target, c.before);
    EXPECT_EQ(Run([&](Store& s) {
                return c.stones ? GrantSpiritStones(s, c.target, c.amount, c.sender, c.master)
                                : GrantCultivation(s, c.target, c.amount, c.sender, c.master);
              }),
              c.reply);
    EXPECT_EQ(value(), c.after) << c.reply;
  }
}

// A target the data file cannot hold as a key must not be answered as a grant that happened.
TEST_F(GrantsTest, UnstorableTargetGetsTheFormatAndChangesNothing) {
  for (const char* target : {"5=6", "[5", ""}) {
    EXPECT_EQ(Run([&](Store& s) { return GrantCultivation(s, target, 100, "1", "1"); }),
              "──────────────\r\n┃格式：赐修为 ID:数量\r\n──────────────")
        << target;
    EXPECT_EQ(Run([&](Store& s) { return GrantSpiritStones(s, target, 100, "1", "1"); }),
              "──────────────\r\n┃格式：赐灵石 ID:数量\r\n──────────────")
        << target;
  }
  EXPECT_FALSE(dir_.Exists("玩家修为.ini"));
  EXPECT_FALSE(dir_.Exists("玩家灵石.ini"));
}

// Every PlayerId 1 .. 当前ID数 gets the amount, a number without an entry (4 here: never
// registered, or a counter raised by hand) included; entries beyond the counter and keys that
// are no PlayerId as the game writes it stay as they are.
TEST_F(GrantsTest, GrantToAllWritesEveryPlayerOneToTheCount) {
  SetPlayerCount("5");
  SetStones("1", "10");
  SetStones("3", "-4");
  SetStones("6", "1");   // beyond the counter: not a player
  SetStones("07", "5");  // not the key of player 7
  EXPECT_EQ(Run([](Store& s) { return GrantStonesToAll(s, 500, "2", "1"); }), kNoRight);
  EXPECT_FALSE(Has(files::kStones, files::kStonesSection, "2"));

  EXPECT_EQ(Run([](Store& s) { return GrantStonesToAll(s, 0, "1", "1"); }),
            "已给所有玩家发放0灵石");
  EXPECT_EQ(Stones("1"), "10");
  EXPECT_EQ(Stones("2"), "0");
  EXPECT_EQ(Stones("3"), "-4");
  EXPECT_EQ(Stones("4"), "0");
  EXPECT_EQ(Stones("5"), "0");

  EXPECT_EQ(Run([](Store& s) { return GrantStonesToAll(s, -6, "1", "1"); }),
            "已给所有玩家扣除6灵石");
  // In one pass: the entries where they stand, then the missing numbers in ascending order.
  EXPECT_EQ(
      dir_.ReadFile("玩家灵石.ini"),
      platform::Utf8ToGbk("[灵石]\r\n1=4\r\n3=-10\r\n6=1\r\n07=5\r\n2=-6\r\n4=-6\r\n5=-6\r\n"));
}

// A counter whose range holds more than 500000 numbers without a balance is refused before
// anything is written: writing them all would hold every command for minutes.
TEST_F(GrantsTest, GrantToAllRefusesACounterFarBeyondThePlayers) {
  SetStones("1", "10");
  for (const char* count : {"500002", "2147483647", "99999999999"}) {
    SetPlayerCount(count);
    const std::optional<std::string> before = dir_.ReadFile("玩家灵石.ini");
    EXPECT_EQ(Run([](Store& s) { return GrantStonesToAll(s, 100, "1", "1"); }),
              kCounterFarBeyondPlayers)
        << count;
    EXPECT_EQ(dir_.ReadFile("玩家灵石.ini"), before);
  }
}

}  // namespace
}  // namespace yx
