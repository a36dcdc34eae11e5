/*
 * Checks the sect's views and the commands that change its settings and offices. The views are the
 * member's own page, the public query, the management page, the sect list and the member list.
 * Offices rest on two stored facts that must be read together: each member's office and a flag
 * saying that the sect has a vice leader. Appointing and cancelling change both, while a transfer
 * changes offices and leaves the flag alone. Tests therefore check office and flag separately, and
 * use snapshots to show that refusals write nothing.
 */
#include "sect/sect_offices.h"

#include "sect/sect_fixture.h"
#include "world/player_files.h"

namespace yx::test {
namespace {

constexpr std::string_view kNoRight = "────────────\r\n┃你的权限不足\r\n────────────";
// Used by appointing and cancelling; a transfer without the right answers with the shorter
// kNoRight.
constexpr std::string_view kNotLeader =
    "────────────\r\n┃设置失败\r\n┃你的权限不足\r\n────────────";
constexpr std::string_view kSetDone = "────────────\r\n┃设置成功\r\n────────────";
constexpr std::string_view kListHeader =
    "━━━━━━━━━━━━━\r\n┃宗门列表【最多显示30个】\r\n━━━━━━━━━━━━━";

// Sect 1: leader 1, members 2 and 3.
class OfficesTest : public SectTest {
 protected:
  void SetUp() override {
    Found("1");
    Enrol("1", "2");
    Enrol("1", "3");
  }
  using Handler = std::string (*)(Store&, const std::string&, const std::string&,
                                  const std::string&);
  // Serves the handlers that take a target. Those without one have a different signature and are
  // run directly.
  std::string Call(Handler handler, const std::string& player, const std::string& target) {
    return Run([&](Store& s) { return handler(s, player, target, ""); });
  }
  std::string Office(const std::string& player) { return Get(files::kSectOffice, "1", player); }
  std::string ViceFlag() { return Get(files::kSectConfig, "1", files::kHasViceKey); }
};

// At level 10 the three views replace the experience figure with a word for full, so 1234567 must
// not appear. The member's page adds his office and contribution, which the public query leaves
// out.
TEST_F(OfficesTest, ViewsAtTopLevelShowFull) {
  Set(files::kSectInfo, "1", files::kSectLevelKey, "10");
  Set(files::kSectInfo, "1", files::kSectExpKey, "1234567");
  Set(files::kSectContribution, "1", "2", "4000");
  EXPECT_EQ(Run([](Store& s) { return ShowMySect(s, "2", ""); }),
            "──────────────\r\nID：2\r\n──────────────\r\n┃宗门ID：1\r\n┃宗门：修仙宗门\r\n"
            "┃宗门简介：暂无简介\r\n──────────────\r\n┃等级：10\r\n┃宗门人数：3/30\r\n"
            "┃宗门经验：已满级\r\n──────────────\r\n┃宗主ID：1\r\n┃职位：成员\r\n┃贡献：4000\r\n"
            "──────────────");
  EXPECT_EQ(Run([](Store& s) { return QuerySect(s, "9", "1", ""); }),
            "──────────────\r\n┃宗门ID：1\r\n┃宗门：修仙宗门\r\n┃宗门简介：暂无简介\r\n"
            "──────────────\r\n┃等级：10\r\n┃宗门人数：3/30\r\n┃宗门经验：已满级\r\n"
            "──────────────\r\n┃宗主ID：1\r\n──────────────");
  // A plain member may open this page too. The review setting was not stored, and it is shown as a
  // no.
  EXPECT_EQ(Run([](Store& s) { return ShowSectManagement(s, "3", ""); }),
            "──────────────\r\n┃宗门ID：1\r\n┃宗门：修仙宗门\r\n┃宗门简介：暂无简介\r\n"
            "──────────────\r\n┃宗门人数：3/30\r\n┃宗门经验：已满级\r\n┃宗门等级：10\r\n"
            "──────────────\r\n┃宗门无需审核：否\r\n──────────────");
}

// Progress is shown against the requirement of the current level: 4200 of 10000 at level 1, and of
// 1000000 at level 9.
TEST_F(OfficesTest, ViewsBelowTopLevelShowProgress) {
  Set(files::kSectInfo, "1", files::kSectExpKey, "4200");
  EXPECT_NE(
      Run([](Store& s) { return QuerySect(s, "", "1", ""); }).find("┃宗门经验：4200/10000\r\n"),
      std::string::npos);
  Set(files::kSectInfo, "1", files::kSectLevelKey, "9");
  EXPECT_NE(Run([](Store& s) {
              return ShowSectManagement(s, "1", "");
            }).find("┃宗门经验：4200/1000000\r\n"),
            std::string::npos);
}

TEST_F(OfficesTest, QueryOfNoSect) {
  // Sect 1 exists, but 01 and 1 followed by a tab are different text and must not find it.
  for (const char* sect : {"", "0", "2", "01", "1\t"}) {
    SCOPED_TRACE(sect);
    EXPECT_EQ(Call(QuerySect, "9", sect),
              "────────────\r\n┃没有找到该宗门\r\n┃请确认是否输入正确\r\n────────────\r\n┃例如：查"
              "询宗门 1\r\n────────────");
  }
}

// The member list is checked apart from the other two views because its refusal is worded slightly
// differently.
TEST_F(OfficesTest, MemberOnlyViewsRefuseOutsiders) {
  for (auto view : {ShowMySect, ShowSectManagement}) {
    EXPECT_EQ(Run([&](Store& s) { return view(s, "9", ""); }),
              "────────────\r\n┃你还没有进宗门呢\r\n────────────");
  }
  EXPECT_EQ(Run([](Store& s) { return ListSectMembers(s, "9", ""); }),
            "────────────\r\n┃你还没进宗门呢\r\n────────────");
}

TEST_F(OfficesTest, ReviewSwitchForManagers) {
  const std::string before = Snapshot();
  EXPECT_EQ(Run([](Store& s) { return SetSectNoReview(s, "2", ""); }), kNoRight);
  // An outsider gets the same refusal as a plain member here, not the reply about having no sect.
  EXPECT_EQ(Run([](Store& s) { return SetSectNoReview(s, "9", ""); }), kNoRight);
  EXPECT_EQ(Snapshot(), before);
  Set(files::kSectOffice, "1", "2", "副宗主");
  EXPECT_EQ(Run([](Store& s) { return SetSectNoReview(s, "2", ""); }), kSetDone);
  EXPECT_EQ(Get(files::kSectConfig, "1", files::kNoReviewKey), "是");
  EXPECT_EQ(Run([](Store& s) { return SetSectReview(s, "1", ""); }), kSetDone);
  // Setting the same value twice succeeds again instead of being refused.
  EXPECT_EQ(Run([](Store& s) { return SetSectReview(s, "1", ""); }), kSetDone);
  EXPECT_EQ(Get(files::kSectConfig, "1", files::kNoReviewKey), "否");
}

TEST_F(OfficesTest, ListShowsTheFirstThirtySects) {
  EXPECT_EQ(Run([](Store& s) { return ListSects(s, "1", ""); }),
            std::string(kListHeader) +
                "\r\n┃宗门ID：1\r\n┃宗门：修仙宗门\r\n┃宗主ID：1\r\n┃等级：1\r\n┃人数：3/30\r\n"
                "┃宗门简介：\r\n┃暂无简介\r\n─────────────");
  // Sect 1 comes from the setup, so leaders p2 to p31 bring the total to 31, one more than the
  // list shows. Leader pN founds sect N.
  for (int leader = 2; leader <= 31; ++leader) Found("p" + std::to_string(leader));
  Set(files::kSectConfig, "2", files::kNoReviewKey, "是");
  const std::string list = Run([](Store& s) { return ListSects(s, "", ""); });
  // A reverse search limited to position 0 tests that the list starts with the header.
  EXPECT_EQ(list.rfind(kListHeader, 0), 0u);
  EXPECT_NE(
      list.find(
          "\r\n─────────────\r\n【无需审核】\r\n┃宗门ID：2\r\n┃宗门：修仙宗门\r\n┃宗主ID：p2\r\n"),
      std::string::npos);
  EXPECT_NE(list.find("┃宗门ID：30\r\n"), std::string::npos);
  // Sect 31 exists but falls beyond the limit of thirty.
  EXPECT_EQ(list.find("┃宗门ID：31\r\n"), std::string::npos);
  // The marker belongs to sect 2 alone and must not carry over to the entry after it.
  EXPECT_EQ(list.find("【无需审核】\r\n┃宗门ID：3\r\n"), std::string::npos);
}

TEST_F(OfficesTest, AppointAndCancelTheViceLeader) {
  // Covers the refusals that apply before anyone is appointed: a sender who is not the leader, a
  // target outside the sect, the leader himself, and cancelling when there is no vice leader.
  const std::string before = Snapshot();
  EXPECT_EQ(Call(AppointViceLeader, "2", "3"), kNotLeader);
  EXPECT_EQ(Call(AppointViceLeader, "1", "9"),
            "────────────\r\n┃设置失败\r\n┃该玩家不在你的宗门\r\n────────────");
  EXPECT_EQ(Call(AppointViceLeader, "1", "1"),
            "─────────────\r\n┃设置失败\r\n┃不能给自己设置成副宗\r\n─────────────");
  EXPECT_EQ(Call(CancelViceLeader, "1", "2"),
            "────────────\r\n┃还没有取消副宗\r\n┃指令：取消副宗 XXX\r\n────────────");
  EXPECT_EQ(Snapshot(), before);

  EXPECT_EQ(Call(AppointViceLeader, "1", "2"),
            "─────────────\r\n┃已将ID：2设置成副宗\r\n─────────────");
  EXPECT_EQ(Office("2"), "副宗主");
  EXPECT_EQ(ViceFlag(), "真");
  // Taken with a vice leader in place, to show that none of the following refusals disturbs him or
  // the flag.
  const std::string appointed = Snapshot();
  EXPECT_EQ(Call(AppointViceLeader, "1", "3"),
            "────────────\r\n┃已经有副宗了哦\r\n┃若要换副宗，请先取消副宗\r\n┃指令：取消副宗 "
            "XXX\r\n────────────");
  // The vice leader has none of the leader's office rights.
  EXPECT_EQ(Call(AppointViceLeader, "2", "3"), kNotLeader);
  EXPECT_EQ(Call(CancelViceLeader, "2", "2"), kNotLeader);
  EXPECT_EQ(Call(TransferSect, "2", "3"), kNoRight);
  // The leader cannot cancel himself out of his office.
  EXPECT_EQ(Call(CancelViceLeader, "1", "1"),
            "─────────────\r\n┃设置失败\r\n┃不能取消自己的宗主\r\n─────────────");
  EXPECT_EQ(Snapshot(), appointed);

  EXPECT_EQ(Call(CancelViceLeader, "1", "2"),
            "─────────────\r\n┃已将ID：2的副宗取消\r\n─────────────");
  EXPECT_EQ(Office("2"), "成员");
  // With the flag cleared, the leader can appoint another member, as the next call shows.
  EXPECT_EQ(ViceFlag(), "假");
  EXPECT_EQ(Call(AppointViceLeader, "1", "3"),
            "─────────────\r\n┃已将ID：3设置成副宗\r\n─────────────");
}

TEST_F(OfficesTest, TransferToTheViceLeaderKeepsTheFlag) {
  ASSERT_EQ(Call(AppointViceLeader, "1", "2"),
            "─────────────\r\n┃已将ID：2设置成副宗\r\n─────────────");
  const std::string before = Snapshot();
  EXPECT_EQ(Call(TransferSect, "1", "9"),
            "────────────\r\n┃转让失败\r\n┃该玩家不在你的宗门\r\n────────────");
  EXPECT_EQ(Call(TransferSect, "1", "1"),
            "─────────────\r\n┃转让失败\r\n┃你已经是宗主了\r\n─────────────");
  EXPECT_EQ(Call(TransferSect, "9", "1"), "────────────\r\n┃你还没进宗门呢\r\n────────────");
  EXPECT_EQ(Snapshot(), before);

  EXPECT_EQ(Call(TransferSect, "1", "2"),
            "─────────────\r\n┃原宗主ID：1\r\n┃转让宗门给\r\n┃新宗主ID：2\r\n─────────────");
  // The former leader becomes a plain member; he does not take over the vice leader's office.
  EXPECT_EQ(Office("1"), "成员");
  EXPECT_EQ(Office("2"), "宗主");
  // The flag still says there is a vice leader, although the only one has just become leader.
  EXPECT_EQ(ViceFlag(), "真");
  // Each of these views names the leader, so all of them must follow the transfer.
  for (const std::string& view :
       {Call(QuerySect, "", "1"), Run([](Store& s) { return ShowMySect(s, "3", ""); }),
        Run([](Store& s) { return ListSects(s, "", ""); })}) {
    EXPECT_NE(view.find("┃宗主ID：2\r\n"), std::string::npos) << view;
  }
  // The new leader clears the stale flag by naming a plain member.
  EXPECT_EQ(Call(CancelViceLeader, "2", "3"),
            "─────────────\r\n┃已将ID：3的副宗取消\r\n─────────────");
  // Player 3 held no special office, so cancelling leaves him a plain member and its real effect
  // is on the flag.
  EXPECT_EQ(Office("3"), "成员");
  EXPECT_EQ(ViceFlag(), "假");
}

// A number with blanks or a line break around it reads the entries of that player in the INI
// files; it must not let the leader appoint, cancel or hand over to himself.
TEST_F(OfficesTest, TargetsAreMembersOnlyAsTyped) {
  const std::string before = Snapshot();
  // Each target has whitespace around the number of a real member. The last one names member 2, so
  // the rule also holds for a player who could otherwise be appointed.
  for (const char* target : {"1\n", "\n1", "1\t", "2\r\n"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(Call(AppointViceLeader, "1", target),
              "────────────\r\n┃设置失败\r\n┃该玩家不在你的宗门\r\n────────────");
    EXPECT_EQ(Call(TransferSect, "1", target),
              "────────────\r\n┃转让失败\r\n┃该玩家不在你的宗门\r\n────────────");
  }
  EXPECT_EQ(Snapshot(), before);
  // Without the flag, cancelling would stop earlier with the reply that there is no vice leader,
  // and the target check would not be reached.
  Set(files::kSectConfig, "1", files::kHasViceKey, "真");
  const std::string flagged = Snapshot();
  EXPECT_EQ(Call(CancelViceLeader, "1", "\t1"),
            "────────────\r\n┃设置失败\r\n┃该玩家不在你的宗门\r\n────────────");
  EXPECT_EQ(Snapshot(), flagged);
}

TEST_F(OfficesTest, MemberListFollowsTheCount) {
  Set(files::kSectOffice, "1", "3", "副宗主");
  Set(files::kCultivation, files::kCultivationSection, "1", "500");
  // Player 2 has no stored cultivation, so his value is blank. This text is reused below for the
  // shortened list.
  const std::string entries =
      "\r\nID：1\r\n┃宗门职位：宗主\r\n┃修为：500\r\n────────────"
      "\r\nID：2\r\n┃宗门职位：成员\r\n┃修为：\r\n────────────";
  const std::string header = "━━━━━━━━━━━━\r\n┃宗门成员列表\r\n━━━━━━━━━━━━";
  EXPECT_EQ(Run([](Store& s) { return ListSectMembers(s, "2", ""); }),
            header + entries + "\r\nID：3\r\n┃宗门职位：副宗主\r\n┃修为：\r\n────────────");
  // Player 3 stays in the stored list, but a count of 2 ends the output after two entries.
  Set(files::kSectInfo, "1", files::kSectSizeKey, "2");
  EXPECT_EQ(Run([](Store& s) { return ListSectMembers(s, "2", ""); }), header + entries);
}

}  // namespace
}  // namespace yx::test
