/*
 * Checks the practice and mining commands, which share their rules but pay out points or stones
 * and keep separate cooldown files. Tests of the shared rules run both commands from one table;
 * the others compare a whole reply card, built here from its head and a common tail. Rewards are
 * either fixed by equal bounds or pinned to the values drawn at the fixture's clock time. A
 * refused command must leave the data folder unchanged.
 */
#include "cultivation/practice_and_mining.h"

#include <gtest/gtest.h>

#include <string>

#include "cultivation_fixture.h"
#include "world/player_files.h"
#include "world/sect_files.h"
#include "world/settings_files.h"

namespace yx::test {
namespace {

const std::string kInSeclusion = "────────────\r\n当前正在【闭关中】\r\n────────────";

std::string CoolingReply(int seconds) {
  return "────────────\r\n┃当前还在冷却中\r\n┃还有" + std::to_string(seconds) +
         "秒\r\n────────────";
}

// `sectLines` brings its own line ends, because a player without a sect has one line there and a
// member has two.
std::string Tail(const std::string& sectLines, const std::string& gender) {
  return "\r\n───────────\r\n【宗门信息】\r\n" + sectLines + "───────────\r\n┃性别：" + gender +
         "\r\n───────────";
}
const std::string kNoSectLines = "┃宗门：无\r\n";

// `gain` is this command's reward and `points` the total after it, so a card checks both the draw
// and the sum.
std::string PracticeCard(const std::string& player, int gain, const std::string& realm,
                         const std::string& points, const std::string& tail) {
  return "───────────\r\nID：" + player + "\r\n┃修炼完成\r\n┃获得" + std::to_string(gain) +
         "点修为\r\n───────────\r\n┃境界：" + realm + "\r\n┃修为：" + points + tail;
}

std::string MiningCard(const std::string& player, int gain, const std::string& stones,
                       const std::string& tail) {
  return "───────────\r\nID：" + player + "\r\n┃开采完成\r\n┃获得" + std::to_string(gain) +
         "灵石\r\n───────────\r\n┃灵石：" + stones + tail;
}

class PracticeAndMiningTest : public CultivationTest {
 protected:
  // With the lower and upper bound equal, the draw has a single outcome, and the expected totals
  // can be written out without knowing the generator.
  void FixRewards(std::string_view amount) {
    for (auto [file, section] : {std::pair{files::kPracticeReward, "获得修为"},
                                 std::pair{files::kMiningReward, "获得灵石"}}) {
      Set(file, section, "下限", amount);
      Set(file, section, "上限", amount);
    }
  }
  // Stamps and expectations are built from the fixture's clock, not the system's, so the elapsed
  // seconds come out exact.
  int64_t Now() { return SecondsSinceEpoch(clock_->Now()); }
};

struct CommandCase {
  const char* name;
  // The third argument is the master's ID; an empty string means that nobody is the master.
  std::string (*command)(Store&, const std::string&, const std::string&);
  std::string_view cooldownFile;
  const char* cooldownSection;
};
const CommandCase kCommands[] = {
    {"修炼", Practice, files::kPracticeCooldown, "修炼CD"},
    {"开采", Mine, files::kMiningCooldown, "开采CD"},
};

TEST_F(PracticeAndMiningTest, CooldownHoldsFor299SecondsExceptForTheMaster) {
  struct Case {
    int64_t elapsed;
    const char* master;
    bool refused;
  };
  // At 298 seconds one is left to wait, at 299 the command runs. Player 1 passes at once when the
  // master is 1, but with master 2 still waits the full 299.
  const Case cases[] = {{298, "", true}, {299, "", false}, {0, "1", false}, {0, "2", true}};
  for (const CommandCase& command : kCommands) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(command.name) + " elapsed " + std::to_string(c.elapsed) +
                   " master " + c.master);
      const std::string stamp = std::to_string(Now() - c.elapsed);
      Set(command.cooldownFile, command.cooldownSection, "1", stamp);
      const auto before = Snapshot();
      const std::string reply = Run([&](Store& s) { return command.command(s, "1", c.master); });
      if (c.refused) {
        EXPECT_EQ(reply, CoolingReply(static_cast<int>(299 - c.elapsed)));
        EXPECT_EQ(Snapshot(), before);
      } else {
        // The rewards are not fixed in this test, so only the word found in both success cards is
        // looked for, not the whole reply.
        EXPECT_NE(reply.find("完成"), std::string::npos) << reply;
        // An accepted command replaces the old stamp with the present second, for the master too.
        EXPECT_EQ(Get(command.cooldownFile, command.cooldownSection, "1"), std::to_string(Now()));
      }
    }
  }
}

TEST_F(PracticeAndMiningTest, MasterMayRepeatWithinTheSameSecond) {
  FixRewards("3000");
  for (const CommandCase& command : kCommands) {
    SCOPED_TRACE(command.name);
    for (int i = 0; i < 2; ++i) {
      EXPECT_NE(Run([&](Store& s) { return command.command(s, "1", "1"); }).find("完成"),
                std::string::npos);
    }
  }
  // Two runs of 3000 each; a second run held back by the cooldown would leave 3000.
  EXPECT_EQ(Cultivation("1"), "6000");
  EXPECT_EQ(Get(files::kStones, files::kStonesSection, "1"), "6000");
}

// Both reasons to refuse hold at once, so the reply shows which is tested first. The master, who
// is exempt from the cooldown, is not exempt from seclusion.
TEST_F(PracticeAndMiningTest, SeclusionIsReportedBeforeTheCooldown) {
  for (const CommandCase& command : kCommands) {
    SCOPED_TRACE(command.name);
    Set(files::kSeclusion, files::kSeclusionSection, "1", "真");
    Set(command.cooldownFile, command.cooldownSection, "1", std::to_string(Now()));
    const auto before = Snapshot();
    EXPECT_EQ(Run([&](Store& s) { return command.command(s, "1", ""); }), kInSeclusion);
    EXPECT_EQ(Run([&](Store& s) { return command.command(s, "1", "1"); }), kInSeclusion);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(PracticeAndMiningTest, EqualBoundsGiveThatRewardAndTheCardsOfANewPlayer) {
  FixRewards("3000");
  SetCultivation("1", "100");
  EXPECT_EQ(Run([](Store& s) { return Practice(s, "1", ""); }),
            PracticeCard("1", 3000, "无", "3100", Tail(kNoSectLines, "未设置")));
  // Mining straight after practice is accepted because each command looks at its own cooldown.
  EXPECT_EQ(Run([](Store& s) { return Mine(s, "1", ""); }),
            MiningCard("1", 3000, "3000", Tail(kNoSectLines, "未设置")));
}

TEST_F(PracticeAndMiningTest, RewardIsDrawnFromTheTimeSeededGenerator) {
  // The generator seeded from the moment (1728273600) and the PlayerId, a seed per command,
  // draws these two from 2500 .. 5000; pinned, so that a change of seed or generator shows.
  ASSERT_EQ(Now(), 1728273600);
  const int practiced = 2912;
  const int mined = 3405;
  EXPECT_EQ(
      Run([](Store& s) { return Practice(s, "1", ""); }),
      PracticeCard("1", practiced, "无", std::to_string(practiced), Tail(kNoSectLines, "未设置")));
  EXPECT_EQ(Run([](Store& s) { return Mine(s, "1", ""); }),
            MiningCard("1", mined, std::to_string(mined), Tail(kNoSectLines, "未设置")));
}

TEST_F(PracticeAndMiningTest, RealmShowsInEachOfItsForms) {
  FixRewards("3000");
  struct Case {
    const char* path;
    const char* realm;
    const char* shown;
  };
  // A null path leaves the player without any path or realm entry. Index 0 also shows as 无, 1003
  // as layer 1003 - 1000 = 3, and the indexes 156, -7 and 99999 give an empty name while the
  // reward is still paid.
  const Case cases[] = {
      {nullptr, nullptr, "无"},        {"正常练气", "0", "无"}, {"正常练气", "1", "练气初期"},
      {"无限练气", "1003", "练气3层"}, {"正常练气", "156", ""}, {"正常练气", "-7", ""},
      {"正常练气", "99999", ""},
  };
  int player = 0;
  for (const Case& c : cases) {
    // A new player for each case, since the cooldown left by the case before would refuse the same
    // one.
    const std::string id = std::to_string(++player);
    SCOPED_TRACE(id);
    if (c.path) SetPlayer(id, c.path, c.realm, "0");
    EXPECT_EQ(Run([&](Store& s) { return Practice(s, id, ""); }),
              PracticeCard(id, 3000, c.shown, "3000", Tail(kNoSectLines, "未设置")));
  }
}

TEST_F(PracticeAndMiningTest, TailNamesTheSectAndTheGender) {
  FixRewards("3000");
  // The player's entry holds only the sect's number; the name is found in the sect file under the
  // section of that number, here "3".
  Set(files::kPlayerSect, files::kPlayerSectSection, "1", "3");
  Set(files::kSectInfo, "3", files::kSectNameKey, "青云宗");
  Set(files::kGender, "修仙性别", "1", "女");
  EXPECT_EQ(Run([](Store& s) { return Mine(s, "1", ""); }), MiningCard("1", 3000, "3000",
                                                                       Tail("┃宗门ID："
                                                                            "3"
                                                                            "\r\n┃宗门："
                                                                            "青云宗"
                                                                            "\r\n",
                                                                            "女")));
}

}  // namespace
}  // namespace yx::test
