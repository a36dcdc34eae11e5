/*
 * Checks founding a sect: its price, the files it writes and its refusals. Found, from the shared
 * fixture, gives a player exactly the price and expects success, while Create runs the bare
 * command so that a test can first arrange a purse or status that fails. Where the layout matters,
 * a file is compared as whole text, including the order of its sections and keys.
 */
#include "sect/sect_creation.h"

#include "sect/sect_fixture.h"
#include "sect/sect_membership.h"
#include "world/player_files.h"

namespace yx::test {
namespace {

constexpr std::string_view kTooFew =
    "────────────\r\n┃宗门创建失败，灵石不足\r\n┃需要300000灵石\r\n────────────";

class CreateSectTest : public SectTest {
 protected:
  std::string Create(const std::string& player) {
    return Run([&](Store& s) { return CreateSect(s, player, ""); });
  }
};

TEST_F(CreateSectTest, FoundingWithExactlyThePriceWritesTheSectFiles) {
  Found("7");
  EXPECT_EQ(FileText(files::kSectInfo),
            "[宗门数]\r\n当前宗门数=1\r\n[1]\r\n宗门ID=1\r\n宗门名称=修仙宗门\r\n"
            "宗门简介=暂无简介\r\n宗门经验=0\r\n宗门等级=1\r\n宗门人数=1\r\n宗主ID=7\r\n");
  EXPECT_EQ(FileText(files::kPlayerSect), "[玩家宗门]\r\n7=1\r\n[是否有宗门]\r\n7=真\r\n");
  EXPECT_EQ(FileText(files::kSectContribution), "[1]\r\n7=0\r\n");
  EXPECT_EQ(FileText(files::kSectOffice), "[1]\r\n7=宗主\r\n");
  EXPECT_EQ(FileText(files::kSectApplicants), "[1]\r\n申请列表=|\r\n");
  EXPECT_EQ(FileText(files::kSectCaveCooldown), "[前往宗门洞府CD]\r\n7=0\r\n");
  EXPECT_EQ(FileText(files::kSectMembers), "[1]\r\n宗门成员=|7|\r\n");
  EXPECT_EQ(Get(files::kStones, files::kStonesSection, "7"), "0");
  // No settings are stored at founding; a sect without them takes applications instead of direct
  // joins.
  EXPECT_FALSE(dir_.Exists(files::kSectConfig));
}

TEST_F(CreateSectTest, TooFewStonesWritesOnlyTheCounter) {
  // One stone below the price, the closest balance that must fail.
  SetStones("7", "299999");
  EXPECT_EQ(Create("7"), kTooFew);
  EXPECT_EQ(FileText(files::kSectInfo), "[宗门数]\r\n当前宗门数=0\r\n");
  EXPECT_FALSE(dir_.Exists(files::kPlayerSect));
  EXPECT_EQ(Get(files::kStones, files::kStonesSection, "7"), "299999");
}

TEST_F(CreateSectTest, RefusalsInOrder) {
  Found("1");
  // Founding emptied this purse, so it is refilled to keep lack of stones from being a reason for
  // refusal.
  SetStones("1", "300000");
  SetStones("2", "300000");
  Set(files::kSectApplication, files::kApplyingSection, "2", "真");
  // Found has already stored the counter, so these refusals leave that file unchanged too.
  const std::string before = Snapshot();
  // A member is refused before his stones are looked at.
  EXPECT_EQ(Create("1"), "────────────\r\n┃你已经有宗门了呢\r\n────────────");
  // A pending applicant must withdraw first, however many stones he has.
  EXPECT_EQ(Create("2"), "────────────\r\n┃你正在申请加入宗门\r\n┃请先撤回申请\r\n────────────");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(CreateSectTest, AFormerMemberFoundsTheNextNumber) {
  Found("1");
  Enrol("1", "2");
  ASSERT_EQ(Run([](Store& s) { return ConfirmLeaveSect(s, "2", ""); }),
            "────────────\r\n┃退出宗门成功\r\n────────────");
  // Succeeds only if leaving ended the old membership, as a member may not found. Player and sect
  // merely happen to share the number 2.
  Found("2");
  EXPECT_EQ(Get(files::kPlayerSect, files::kPlayerSectSection, "2"), "2");
  EXPECT_EQ(Get(files::kSectInfo, "2", files::kSectLeaderKey), "2");
  EXPECT_EQ(Get(files::kSectInfo, files::kSectCountSection, files::kSectCountKey), "2");
  EXPECT_EQ(Get(files::kSectMembers, "2", files::kMemberListKey), "|2|");
}

}  // namespace
}  // namespace yx::test
