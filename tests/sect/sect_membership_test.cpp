/*
 * Checks how players enter and leave a sect: direct join, application with approval, rejection or
 * withdrawal, leaving and kicking. One membership is spread over several files (the player's sect
 * and mark, the sect's head count, offices and member list), so tests read several of them after a
 * command. Refusals are checked by comparing snapshots taken before and after. Player lists are
 * stored as text such as |1|5|, with a bar on both sides of each number, and matching must respect
 * those bars. The head count is stored apart from the list, which lets tests set it without
 * enrolling anyone.
 */
#include "sect/sect_membership.h"

#include "sect/sect_fixture.h"
#include "world/player_files.h"

namespace yx::test {
namespace {

constexpr std::string_view kNotFound =
    "────────────\r\n┃没有找到该宗门\r\n┃请确认是否输入正确\r\n────────────\r\n┃指令：加入宗门ID "
    "XXX\r\n────────────";
constexpr std::string_view kFull = "────────────\r\n┃该宗门已满人\r\n────────────";
constexpr std::string_view kJoined =
    "──────────────\r\n┃该宗门已设置无需审核\r\n┃已自动加入宗门ID\r\n──────────────";
constexpr std::string_view kApplied =
    "──────────────\r\n┃申请成功，若想要撤回宗门申请\r\n┃指令：撤回加入宗门申请\r\n──────────────";
constexpr std::string_view kNoRight = "────────────\r\n┃你的权限不足\r\n────────────";
constexpr std::string_view kNoSuchApplicant = "────────────\r\n┃没有这个人哦\r\n────────────";
constexpr std::string_view kLeft = "────────────\r\n┃退出宗门成功\r\n────────────";
constexpr std::string_view kNotInSectShort = "────────────\r\n┃你还没进宗门呢\r\n────────────";

class MembershipTest : public SectTest {
 protected:
  // Depending on the sect's setting this either adds the player at once or files an application;
  // the reply tells which.
  std::string Join(const std::string& player, const std::string& sect) {
    return Run([&](Store& s) { return JoinSect(s, player, sect, ""); });
  }
  std::string Approve(const std::string& manager, const std::string& applicant) {
    return Run([&](Store& s) { return ApproveSectApplicant(s, manager, applicant, ""); });
  }
  std::string Kick(const std::string& manager, const std::string& target) {
    return Run([&](Store& s) { return KickSectMember(s, manager, target, ""); });
  }
  // Switches the sect to direct joining. A newly founded sect has no such entry and therefore
  // reviews its applicants.
  void OpenSect(const std::string& sect) {
    Set(files::kSectConfig, sect, files::kNoReviewKey, "是");
  }
  std::string Members(const std::string& sect) {
    return Get(files::kSectMembers, sect, files::kMemberListKey);
  }
  std::string Size(const std::string& sect) {
    return Get(files::kSectInfo, sect, files::kSectSizeKey);
  }
};

TEST_F(MembershipTest, JoinArgumentsAreComparedAsText) {
  Found("1");
  const std::string before = Snapshot();
  // The empty argument is refused before the membership checks, even for a member.
  EXPECT_EQ(Join("1", ""), kNotFound);
  EXPECT_EQ(Join("1", "1"), "────────────\r\n┃你已经有宗门了哦\r\n────────────");
  // Player 5 has no sect, so the membership check lets him through and the sect number decides.
  // Sect 1 exists, yet 01 and 1a do not find it, as they would if the text were converted to a
  // number.
  for (const char* sect : {"01", "2", "0", "1a"}) EXPECT_EQ(Join("5", sect), kNotFound) << sect;
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(MembershipTest, DirectJoinAddsTheMember) {
  Found("1");
  OpenSect("1");
  Set(files::kSectContribution, "1", "5", "700");  // left over from an earlier stay
  EXPECT_EQ(Join("5", "1"), kJoined);
  EXPECT_EQ(FileText(files::kPlayerSect),
            "[玩家宗门]\r\n1=1\r\n5=1\r\n[是否有宗门]\r\n1=真\r\n5=真\r\n");
  EXPECT_EQ(Size("1"), "2");
  EXPECT_EQ(Get(files::kSectOffice, "1", "5"), "成员");
  // The old 700 is wiped: joining starts contribution from 0 again.
  EXPECT_EQ(Get(files::kSectContribution, "1", "5"), "0");
  EXPECT_EQ(Members("1"), "|1|5|");
}

TEST_F(MembershipTest, ApplicationWaitsInTheList) {
  Found("1");
  EXPECT_EQ(Join("5", "1"), kApplied);
  EXPECT_EQ(Join("6", "1"), kApplied);
  // The second application is refused while the first is pending, so 5 stands in the list once.
  EXPECT_EQ(Join("5", "1"), "────────────\r\n┃你已经申请过宗门了\r\n────────────");
  EXPECT_EQ(Get(files::kSectApplicants, "1", files::kRequestListKey), "|5|6|");
  // Besides the sect's list, each applicant has a pending mark and the number of the sect he
  // applied to. Both must agree with the list.
  EXPECT_EQ(FileText(files::kSectApplication),
            "[申请中]\r\n5=真\r\n6=真\r\n[申请中宗门]\r\n5=1\r\n6=1\r\n");
  // Only player 5 gets a cultivation value; the listing shows a blank for 6, not a 0.
  Set(files::kCultivation, files::kCultivationSection, "5", "1234");
  EXPECT_EQ(Run([](Store& s) { return ListSectApplicants(s, "1", ""); }),
            "─────────────\r\n┃申请玩家列表：\r\n─────────────"
            "\r\n●ID：5\r\n┃修为：1234\r\n─────────────"
            "\r\n●ID：6\r\n┃修为：\r\n─────────────"
            "\r\n┃指令：\r\n┃同意宗门成员 XXX\r\n┃拒绝宗门成员 XXX");
}

// Direct join and application share one limit: a stored count of 29 is accepted and 30 is refused.
// An application does not raise the count, so in the review case it stays at 29.
TEST_F(MembershipTest, JoinCapIsThirtyInBothModes) {
  struct Case {
    bool open;
    const char* size;
    std::string_view reply;
  };
  int sects = 0;
  for (const Case& c : {Case{false, "29", kApplied}, Case{true, "29", kJoined},
                        Case{false, "30", kFull}, Case{true, "30", kFull}}) {
    SCOPED_TRACE(std::string(c.size) + (c.open ? " open" : " review"));
    // Every case founds its own sect, and founding numbers them 1, 2, 3 and 4 in step with this
    // counter.
    const std::string sect = std::to_string(++sects);
    Found("L" + sect);
    if (c.open) OpenSect(sect);
    // Only the count is changed; the member list still holds just the founder. The limit therefore
    // goes by the stored count.
    Set(files::kSectInfo, sect, files::kSectSizeKey, c.size);
    EXPECT_EQ(Join("J" + sect, sect), c.reply);
    EXPECT_EQ(Size(sect), c.reply == kJoined ? "30" : c.size);
  }
}

TEST_F(MembershipTest, ApprovalMayReachThirtyOneThenStops) {
  Found("1");
  // Both must apply while the sect is small, since an application at a count of 30 is refused.
  for (const char* player : {"5", "6"}) ASSERT_EQ(Join(player, "1"), kApplied);
  // Approval has a looser limit than joining: it still accepts at 30, which makes 31, and refuses
  // from there.
  Set(files::kSectInfo, "1", files::kSectSizeKey, "30");
  EXPECT_EQ(Approve("1", "5"), "────────────\r\n┃已同意ID：5加入宗门\r\n────────────");
  EXPECT_EQ(Size("1"), "31");
  EXPECT_EQ(Members("1"), "|1|5|");
  EXPECT_EQ(Get(files::kSectApplicants, "1", files::kRequestListKey), "|6|");
  // Approval also ends the application itself: the pending mark becomes false and the sect applied
  // to becomes blank.
  EXPECT_EQ(Get(files::kSectApplication, files::kApplyingSection, "5"), "假");
  EXPECT_EQ(Get(files::kSectApplication, files::kApplyingSectSection, "5"), "");
  EXPECT_EQ(Get(files::kPlayerSect, files::kPlayerSectSection, "5"), "1");
  EXPECT_EQ(Get(files::kSectOffice, "1", "5"), "成员");
  // Applicant 6 is still listed here, and the refusal must keep him there.
  const std::string before = Snapshot();
  EXPECT_EQ(Approve("1", "6"), "────────────\r\n┃宗门已满人，无法再次通过\r\n────────────");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(MembershipTest, ReviewRefusalsChangeNothing) {
  Found("1");
  Enrol("1", "2");
  ASSERT_EQ(Join("5", "1"), kApplied);
  // An applicant of sect 1 who meanwhile leads sect 2 (a state older data may hold).
  Found("6");
  // Written directly, because the join command refuses a player who already has a sect.
  Set(files::kSectApplicants, "1", files::kRequestListKey, "|5|6|");
  Set(files::kSectApplication, files::kApplyingSection, "6", "真");
  const std::string before = Snapshot();
  // Player 9 has no sect and player 2 is a plain member, so each is stopped for his standing
  // although applicant 5 is real.
  EXPECT_EQ(Approve("9", "5"), "────────────\r\n┃你还没有进宗门呢\r\n────────────");
  EXPECT_EQ(Approve("2", "5"), kNoRight);
  EXPECT_EQ(Approve("1", ""), kNoSuchApplicant);
  EXPECT_EQ(Approve("1", "7"), kNoSuchApplicant);
  // A "|" inside the argument would span two applicants of the list.
  EXPECT_EQ(Approve("1", "5|6"), kNoSuchApplicant);
  EXPECT_EQ(Approve("1", "6"), "────────────\r\n┃该玩家已经有宗门了\r\n────────────");
  // Rejecting needs the same whole-entry match as approving: 5|6 does occur in the text |5|6| but
  // names no single applicant.
  EXPECT_EQ(Run([](Store& s) { return RejectSectApplicant(s, "1", "", ""); }), kNoSuchApplicant);
  EXPECT_EQ(Run([](Store& s) { return RejectSectApplicant(s, "1", "5|6", ""); }), kNoSuchApplicant);
  EXPECT_EQ(Run([](Store& s) { return RejectSectApplicant(s, "2", "5", ""); }), kNoRight);
  EXPECT_EQ(Run([](Store& s) { return ListSectApplicants(s, "2", ""); }), kNoRight);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(MembershipTest, RejectClearsTheApplication) {
  Found("1");
  ASSERT_EQ(Join("5", "1"), kApplied);
  EXPECT_EQ(Run([](Store& s) { return RejectSectApplicant(s, "1", "5", ""); }),
            "────────────\r\n┃已拒绝ID：5加入宗门\r\n────────────");
  // The emptied list keeps one bar, the same text that founding writes, so the next entry can be
  // appended to it.
  EXPECT_EQ(Get(files::kSectApplicants, "1", files::kRequestListKey), "|");
  EXPECT_EQ(Get(files::kSectApplication, files::kApplyingSection, "5"), "假");
  EXPECT_FALSE(IsTrue(Get(files::kPlayerSect, files::kHasSectSection, "5")));
  // A list holding just the bar counts as having no applicants.
  EXPECT_EQ(Run([](Store& s) { return ListSectApplicants(s, "1", ""); }),
            "───────────────\r\n┃还没有玩家申请加入你的宗门哦\r\n───────────────");
}

// The digits of 4 also occur in 14 and 41, so removal must match the number together with its
// bars. Taking out 4 has to leave |14|41|.
TEST_F(MembershipTest, WithdrawRemovesExactlyThatApplicant) {
  struct Case {
    const char* player;
    const char* left;
  };
  for (const Case& c : {Case{"4", "|14|41|"}, Case{"14", "|4|41|"}, Case{"41", "|4|14|"}}) {
    SCOPED_TRACE(c.player);
    // No sect is founded here; the list and the two application entries are all that withdrawing
    // needs. The list is restored for each case because the previous one shortened it.
    Set(files::kSectApplicants, "1", files::kRequestListKey, "|4|14|41|");
    Set(files::kSectApplication, files::kApplyingSection, c.player, "真");
    Set(files::kSectApplication, files::kApplyingSectSection, c.player, "1");
    EXPECT_EQ(Run([&](Store& s) { return WithdrawSectApplication(s, c.player, ""); }),
              "────────────\r\n┃撤回加入宗门申请成功\r\n────────────");
    EXPECT_EQ(Get(files::kSectApplicants, "1", files::kRequestListKey), c.left);
    EXPECT_EQ(Get(files::kSectApplication, files::kApplyingSection, c.player), "假");
    EXPECT_EQ(Get(files::kSectApplication, files::kApplyingSectSection, c.player), "");
    // With the pending mark cleared, a second withdrawal finds nothing to withdraw.
    EXPECT_EQ(Run([&](Store& s) { return WithdrawSectApplication(s, c.player, ""); }),
              "────────────\r\n┃你还没有申请宗门哦\r\n────────────");
  }
}

TEST_F(MembershipTest, LeavingWithoutAskingFirst) {
  Found("1");
  Enrol("1", "2");
  Set(files::kSectContribution, "1", "2", "3000");
  const std::string before = Snapshot();
  EXPECT_EQ(Run([](Store& s) { return AskLeaveSect(s, "1", ""); }),
            "────────────\r\n┃宗主无法退出宗门\r\n┃必须先转让宗门\r\n────────────");
  EXPECT_EQ(Run([](Store& s) { return ConfirmLeaveSect(s, "1", ""); }),
            "────────────\r\n┃宗主无法退出宗门\r\n┃必须先转让宗门\r\n────────────");
  EXPECT_EQ(Run([](Store& s) { return AskLeaveSect(s, "2", ""); }),
            "────────────\r\n┃请输入【确认退出宗门】\r\n────────────");
  // Asking just replies with the words to type. Neither that nor the leader's refused attempts may
  // change a stored value.
  EXPECT_EQ(Snapshot(), before);

  EXPECT_EQ(Run([](Store& s) { return ConfirmLeaveSect(s, "2", ""); }), kLeft);
  // Leaving blanks the player's two entries but keeps their keys, whereas his key in the office
  // file is removed altogether.
  EXPECT_EQ(FileText(files::kPlayerSect),
            "[玩家宗门]\r\n1=1\r\n2=\r\n[是否有宗门]\r\n1=真\r\n2=\r\n");
  EXPECT_EQ(FileText(files::kSectOffice), "[1]\r\n1=宗主\r\n");
  EXPECT_EQ(Size("1"), "1");
  EXPECT_EQ(Members("1"), "|1|");
  // Contribution outlives the membership; a later direct join resets it.
  EXPECT_EQ(Get(files::kSectContribution, "1", "2"), "3000");
  EXPECT_EQ(Run([](Store& s) { return ConfirmLeaveSect(s, "2", ""); }), kNotInSectShort);
}

// Leaving and kicking are separate commands, and both must clear the sect's vice leader flag
// together with the office. Each round uses its own leader and vice leader, named L and Lv, then K
// and Kv.
TEST_F(MembershipTest, ViceLeaderFlagClearsOnLeavingAndKicking) {
  for (bool kicked : {false, true}) {
    SCOPED_TRACE(kicked ? "kicked" : "left");
    const std::string leader = kicked ? "K" : "L";
    const std::string vice = leader + "v";
    Found(leader);
    // Read back rather than assumed, since the second round founds a second sect.
    const std::string sect = Get(files::kPlayerSect, files::kPlayerSectSection, leader);
    Enrol(sect, vice);
    Set(files::kSectOffice, sect, vice, "副宗主");
    Set(files::kSectConfig, sect, files::kHasViceKey, "真");
    EXPECT_EQ(
        kicked ? Kick(leader, vice) : Run([&](Store& s) { return ConfirmLeaveSect(s, vice, ""); }),
        kicked ? "────────────\r\n┃已把ID：Kv踢出宗门\r\n────────────" : std::string(kLeft));
    EXPECT_EQ(Get(files::kSectConfig, sect, files::kHasViceKey), "假");
    EXPECT_FALSE(Has(files::kSectOffice, sect, vice));
  }
}

// One row of the permission table: who kicks, whom, and the exact reply. The reply also tells the
// test whether files should have changed.
struct KickCase {
  const char* sender;
  const char* target;
  std::string_view reply;
};

// Runs the test body once per row, each time with a fresh fixture, so one kick cannot affect the
// next row.
class KickTest : public SectTest, public ::testing::WithParamInterface<KickCase> {};

// Sect 1: leader 1, vice leader 2, members 3 and 4; player 9 leads sect 2.
TEST_P(KickTest, Permissions) {
  Found("1");
  for (const char* member : {"2", "3", "4"}) Enrol("1", member);
  Set(files::kSectOffice, "1", "2", "副宗主");
  Set(files::kSectConfig, "1", files::kHasViceKey, "真");
  Found("9");
  // Taken after the offices and both sects are in place, so a difference can only come from the
  // kick.
  const std::string before = Snapshot();
  const KickCase& c = GetParam();
  EXPECT_EQ(Run([&](Store& s) { return KickSectMember(s, c.sender, c.target, ""); }), c.reply);
  // The line break is part of the search: the refusal for a wrong target also contains the words
  // for kicking, but there they are followed by more text.
  const bool kicked = c.reply.find("踢出宗门\r\n") != std::string_view::npos;
  // Works in both directions: a refusal must change nothing and a kick must change something.
  EXPECT_EQ(Snapshot() == before, !kicked);
  if (kicked) {
    EXPECT_EQ(Get(files::kPlayerSect, files::kPlayerSectSection, c.target), "");
    // Four members, the leader and three enrolled, less the one kicked.
    EXPECT_EQ(Get(files::kSectInfo, "1", files::kSectSizeKey), "3");
  }
}

// The rows cover, in turn, a sender without a sect, a plain member, targets that are not listed,
// kicking oneself, a vice leader against the leader, and the permitted kicks. A vice leader may
// remove a plain member, and the leader may remove the vice leader as well.
INSTANTIATE_TEST_SUITE_P(
    Sect, KickTest,
    ::testing::Values(
        KickCase{"5", "3", "────────────\r\n┃你还没进宗门呢\r\n────────────"},
        KickCase{"3", "4", "────────────\r\n┃你的权限不足\r\n────────────"},
        KickCase{"1", "",
                 "───────────\r\n┃该玩家没有在你的宗门\r\n┃指令：踢出宗门成员 XXX\r\n───────────"},
        KickCase{"1", "9",
                 "───────────\r\n┃该玩家没有在你的宗门\r\n┃指令：踢出宗门成员 XXX\r\n───────────"},
        // Blanks or a line break around a number are ignored by the INI names, never by the
        // member list: the leader cannot kick himself or a member through them.
        KickCase{"1", "1\n",
                 "───────────\r\n┃该玩家没有在你的宗门\r\n┃指令：踢出宗门成员 XXX\r\n───────────"},
        KickCase{"1", "\t3",
                 "───────────\r\n┃该玩家没有在你的宗门\r\n┃指令：踢出宗门成员 XXX\r\n───────────"},
        KickCase{"1", "1", "────────────\r\n┃好一个自己踢自己\r\n────────────"},
        KickCase{"2", "2", "────────────\r\n┃好一个自己踢自己\r\n────────────"},
        KickCase{"2", "1", "────────────\r\n┃你想谋反是吧\r\n────────────"},
        KickCase{"2", "3", "────────────\r\n┃已把ID：3踢出宗门\r\n────────────"},
        KickCase{"1", "2", "────────────\r\n┃已把ID：2踢出宗门\r\n────────────"},
        KickCase{"1", "4", "────────────\r\n┃已把ID：4踢出宗门\r\n────────────"}));

}  // namespace
}  // namespace yx::test
