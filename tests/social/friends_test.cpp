/*
 * Runs the friend handlers against a store in a data folder and compares both the reply and the
 * entries left behind. Friends and applicants are kept as ids between bars, such as |3|7|, beside
 * a separate friend count per player and a flag per applicant and target, so one operation has to
 * be judged by several entries. Tests either seed those entries directly or reach them by applying
 * and approving through the fixture's wrappers. Two parameterized suites cover the order in which
 * refusals win and the length limits of the lists.
 */
#include "social/friends.h"

#include <gtest/gtest.h>

#include <string>

#include "social/social_fixture.h"

namespace yx {
namespace {

constexpr std::string_view kFriends = "修仙好友/我的好友.ini";
// Two sections share this file: 申请中 holds one flag per applicant and target, 申请列表 the barred list
// of applicants under the target's id.
constexpr std::string_view kApplications = "修仙好友/好友申请.ini";
constexpr const char* kAlreadyFriends =
    "────────────\r\n┃你已经有这位好友了\r\n┃无需重复添加\r\n────────────";
constexpr const char* kOwnCap = "────────────\r\n┃你的好友已达上限\r\n┃无法添加\r\n────────────";
constexpr const char* kNoSuchPlayer =
    "────────────\r\n┃玩家不存在\r\n┃请输入正确的ID\r\n┃比如：添加好友 1\r\n────────────";
constexpr const char* kTheyApplied = "────────────\r\n┃该玩家已向你申请好友\r\n────────────";
constexpr const char* kSelf = "────────────\r\n┃不能添加自己为好友\r\n────────────";
constexpr const char* kApplied = "────────────\r\n┃发送好友申请成功\r\n────────────";
constexpr const char* kNoApplication = "────────────\r\n┃没有该好友申请\r\n────────────";

std::string AlreadyApplied(const std::string& id) {
  return "────────────\r\n┃你已经向ID：" + id + "\r\n┃发送好友申请了\r\n────────────";
}

class FriendsTest : public test::SocialTest {
 protected:
  // An entry for cultivation is what makes an id a known player here: 9 and the empty id get none
  // and are answered with kNoSuchPlayer.
  FriendsTest() {
    for (const char* id : {"1", "2", "3"}) SetCultivation(id, "0");
  }
  // List and count are written independently, so a test can put a player at the cap with count 50
  // and a list of one id.
  void SetFriends(const char* id, const char* list, const char* count) {
    Set(kFriends, id, "我的好友", list);
    Set(kFriends, id, "好友数量", count);
  }
  std::string List(const char* id) { return Get(kFriends, id, "我的好友"); }
  std::string Count(const char* id) { return Get(kFriends, id, "好友数量"); }
  // The direction matters: the key 1-2 is player 1 applying to player 2. The value is 真 while
  // open, 假 once settled, and empty if no application was ever made.
  std::string Pending(const char* from, const char* to) {
    return Get(kApplications, "申请中", std::string(from) + "-" + to);
  }
  // Keyed by the player who receives the applications, not by the one who sent them.
  std::string Waiting(const char* id) { return Get(kApplications, "申请列表", id); }

  std::string Apply(const char* from, const char* to) {
    return Run([&](Store& s) { return ApplyFriend(s, from, to, ""); });
  }
  // The deciding player comes first and the applicant second, the reverse of Apply: Apply("1",
  // "2") is answered by Approve("2", "1").
  std::string Approve(const char* by, const char* applicant) {
    return Run([&](Store& s) { return ApproveFriend(s, by, applicant, ""); });
  }
  std::string Reject(const char* by, const char* applicant) {
    return Run([&](Store& s) { return RejectFriend(s, by, applicant, ""); });
  }
  std::string Delete(const char* by, const char* other) {
    return Run([&](Store& s) { return DeleteFriend(s, by, other, ""); });
  }
};

// Player 1 applies; each row sets the values the checks read before the application.
struct ApplyRow {
  const char* to;
  const char* ownList;
  const char* ownCount;
  // The first flag stands for an open application from player 1 to the target, the second for one
  // in the opposite direction.
  bool appliedAlready, theyApplied;
  std::string reply;
};

class ApplyFriendOrderTest : public FriendsTest, public ::testing::WithParamInterface<ApplyRow> {};

// Rows make several checks fail at once, so the reply reveals which one is read first. A refusal
// must also leave the stored flags as they were seeded.
TEST_P(ApplyFriendOrderTest, FirstFailingCheckDecides) {
  const ApplyRow& row = GetParam();
  SetFriends("1", row.ownList, row.ownCount);
  if (row.appliedAlready) Set(kApplications, "申请中", std::string("1-") + row.to, "真");
  if (row.theyApplied) Set(kApplications, "申请中", std::string(row.to) + "-1", "真");
  EXPECT_EQ(Apply("1", row.to), row.reply);
  EXPECT_EQ(Pending("1", row.to), row.appliedAlready ? "真" : "");
  // The flags above are seeded without a waiting list, so an id found here could only have been
  // added by the refused application.
  EXPECT_EQ(Waiting(row.to), "");
}

// Read downwards, the rows take away the deciding condition step by step: existing friendship wins
// over the cap, the cap over an earlier application, and that over one from the other side. The
// third row shows the cap also winning over applying to oneself. A count of 49 is the highest that
// still passes.
INSTANTIATE_TEST_SUITE_P(
    Refusals, ApplyFriendOrderTest,
    ::testing::Values(ApplyRow{"2", "|3|2|", "50", true, true, kAlreadyFriends},
                      ApplyRow{"2", "|3|", "50", true, true, kOwnCap},
                      ApplyRow{"1", "|3|", "50", false, false, kOwnCap},
                      ApplyRow{"2", "|3|", "49", true, true, AlreadyApplied("2")},
                      ApplyRow{"9", "|3|", "49", false, false, kNoSuchPlayer},
                      ApplyRow{"", "|3|", "49", false, false, kNoSuchPlayer},
                      ApplyRow{"2", "|3|", "49", false, true, kTheyApplied},
                      ApplyRow{"1", "|3|", "49", false, false, kSelf}));

TEST_F(FriendsTest, ApplicationThenApprovalMakesMutualFriends) {
  EXPECT_EQ(Apply("1", "2"), kApplied);
  EXPECT_EQ(Pending("1", "2"), "真");
  EXPECT_EQ(Waiting("2"), "|1|");
  // An open application blocks one in the opposite direction, so the second player has to approve
  // it instead of applying back.
  EXPECT_EQ(Apply("2", "1"), kTheyApplied);
  EXPECT_EQ(Run([](Store& s) { return ListFriendApplications(s, "2", ""); }),
            "━━━━━━━━━━━━\r\n┃好友申请列表\r\n━━━━━━━━━━━━\r\n┃修仙ID：1\r\n────────────");

  EXPECT_EQ(Approve("2", "1"), "────────────\r\n┃同意好友成功\r\n────────────");
  EXPECT_EQ(List("2"), "|1|");
  EXPECT_EQ(List("1"), "|2|");
  EXPECT_EQ(Count("1"), "1");
  EXPECT_EQ(Count("2"), "1");
  // Settling overwrites the flag with 假 and leaves a lone bar as the list, which differs from the
  // empty strings read when nothing was ever written.
  EXPECT_EQ(Pending("1", "2"), "假");
  EXPECT_EQ(Waiting("2"), "|");
  EXPECT_EQ(Approve("2", "1"), kNoApplication);
  // A list holding only the bar must be treated as having no applicants, not as one with an empty
  // id.
  EXPECT_EQ(Run([](Store& s) { return ListFriendApplications(s, "2", ""); }),
            "────────────\r\n┃还没有玩家申请好友\r\n────────────");
}

// With both players at 50 the approver's own cap is reported, so it is checked before the
// applicant's; the second case frees one place for the approver to reach the other reply.
TEST_F(FriendsTest, ApprovalChecksBothCaps) {
  struct Case {
    const char* ownCount;
    const char* theirCount;
    const char* reply;
  };
  for (const Case& c :
       {Case{"50", "50", "────────────\r\n┃你的好友已达上限\r\n┃添加失败\r\n────────────"},
        Case{"49", "50", "────────────\r\n┃对方好友已达上限\r\n┃添加失败\r\n────────────"}}) {
    // Only the flag is seeded, with no waiting list, and approval still gets as far as the caps.
    Set(kApplications, "申请中", "1-2", "真");
    SetFriends("2", "|", c.ownCount);
    SetFriends("1", "|", c.theirCount);
    EXPECT_EQ(Approve("2", "1"), c.reply);
    // A refused approval keeps the application open, so it can be approved later once there is
    // room.
    EXPECT_EQ(Pending("1", "2"), "真");
    EXPECT_EQ(List("2"), "|");
  }
}

TEST_F(FriendsTest, RejectionClosesTheApplicationWhichCanBeMadeAgain) {
  // Player 1 stands in the list twice; one rejection has to take out both and keep 3.
  Set(kApplications, "申请列表", "2", "|1|3|1|");
  Set(kApplications, "申请中", "1-2", "真");
  EXPECT_EQ(Reject("2", "1"), "────────────\r\n┃拒绝好友成功\r\n────────────");
  EXPECT_EQ(Pending("1", "2"), "假");
  EXPECT_EQ(Waiting("2"), "|3|");
  EXPECT_EQ(Reject("2", "1"), kNoApplication);
  // The settled flag 假 does not block a new application, and the id is appended behind those still
  // waiting.
  EXPECT_EQ(Apply("1", "2"), kApplied);
  EXPECT_EQ(Waiting("2"), "|3|1|");
}

TEST_F(FriendsTest, DeletionRemovesEveryOccurrenceOnBothSides) {
  SetFriends("1", "|3|7|9|7|", "4");
  // Player 7 is not among the ids the constructor sets up; deletion works from the friend entries
  // alone.
  SetFriends("7", "|1|", "1");
  EXPECT_EQ(Delete("1", "7"), "────────────\r\n┃好友删除成功\r\n────────────");
  EXPECT_EQ(List("1"), "|3|9|");
  // The count goes down by one per deletion, from 4 to 3, although two list entries were removed.
  EXPECT_EQ(Count("1"), "3");
  EXPECT_EQ(List("7"), "|");
  EXPECT_EQ(Count("7"), "0");
  EXPECT_EQ(Delete("1", "7"), "────────────\r\n┃删除失败\r\n┃你没有该好友\r\n────────────");
}

TEST_F(FriendsTest, ListShowsEachFriendWithIntimacy) {
  EXPECT_EQ(Run([](Store& s) { return ListFriends(s, "1", ""); }),
            "────────────\r\n┃你还没有好友\r\n┃快去添加好友吧\r\n────────────");
  SetFriends("1", "|3|7|", "2");
  // Intimacy is stored under the list owner's section with the friend's id as key. Friend 3 has no
  // entry and is shown with 0.
  Set("修仙好友/好友亲密.ini", "1", "7", "12");
  EXPECT_EQ(Run([](Store& s) { return ListFriends(s, "1", ""); }),
            "━━━━━━━━━━━━\r\n┃修仙好友列表\r\n━━━━━━━━━━━━"
            "\r\n┃修仙ID：3\r\n┃亲密度：0\r\n────────────"
            "\r\n┃修仙ID：7\r\n┃亲密度：12\r\n────────────");
}

// Long lists stop at a fixed length: 50 friends, 100 applicants; one more stays unlisted.
struct ListCapRow {
  const char* name;
  std::string_view file, section, key;  // where the list lives ("" section: the player's own)
  int listed;
  std::string_view head;
  std::string_view itemTail;  // what follows each PlayerId
  std::string (*list)(Store&, const std::string&, const std::string&);
};
// GoogleTest finds this overload by argument-dependent lookup and prints the row's name on failure
// instead of its raw bytes.
void PrintTo(const ListCapRow& row, std::ostream* out) { *out << row.name; }

class ListCapTest : public FriendsTest, public ::testing::WithParamInterface<ListCapRow> {};

TEST_P(ListCapTest, ShowsTheFirstEntriesOnly) {
  const ListCapRow& row = GetParam();
  std::string stored = "|";
  std::string expected(row.head);
  // Stores one id more than may be shown. With a limit of 50 the ids run from 101 to 151, and 151
  // must be missing from the reply.
  for (int id = 1; id <= row.listed + 1; ++id) {
    stored += std::to_string(100 + id) + "|";
    if (id <= row.listed) {
      expected += "\r\n┃修仙ID：" + std::to_string(100 + id) + std::string(row.itemTail);
    }
  }
  // The two lists are laid out differently: friends have the player as section and a fixed key,
  // applicants a fixed section and the player as key. An empty section in the row selects the
  // first layout.
  Set(row.file, row.section.empty() ? "1" : row.section, row.section.empty() ? row.key : "1",
      stored);
  EXPECT_EQ(Run([&](Store& s) { return row.list(s, "1", ""); }), expected);
}

// The friends row sets no friend count, so the limit has to come from walking the list itself.
INSTANTIATE_TEST_SUITE_P(
    Caps, ListCapTest,
    ::testing::Values(ListCapRow{"Friends", kFriends, "", "我的好友", 50,
                                 "━━━━━━━━━━━━\r\n┃修仙好友列表\r\n━━━━━━━━━━━━",
                                 "\r\n┃亲密度：0\r\n────────────", &ListFriends},
                      ListCapRow{"Applicants", kApplications, "申请列表", "", 100,
                                 "━━━━━━━━━━━━\r\n┃好友申请列表\r\n━━━━━━━━━━━━",
                                 "\r\n────────────", &ListFriendApplications}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace yx
