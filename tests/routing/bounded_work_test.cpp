// Stored numbers that no play produces (hand edits, or the master's grants) cost no more than
// ordinary ones and never take a balance below 0: each such fault as a row, through the exports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cultivation/breakthrough_refusals.h"
#include "platform/platform.h"
#include "routing/expected_replies.h"
#include "routing/plugin_fixture.h"
#include "social/master_grants.h"
#include "store/value_rules.h"
#include "world/player_files.h"
#include "world/registry_files.h"

namespace yx {
namespace {

using test::FakeHostCall;

class BoundedWork : public test::PluginThroughExports {
 protected:
  // boss (1, the master), u2 .. u4 registered in that order.
  void SetUp() override {
    PluginThroughExports::SetUp();
    for (const char* user : {"boss", "u2", "u3", "u4"}) Group(user, "你好");
    MakeMaster("boss");
    Take();
  }
  // The text of the last message the group received for one command, without its framing.
  std::string Last(const std::string& user, const std::string& text) {
    Group(user, text);
    const std::vector<FakeHostCall> calls = Take();
    if (calls.empty()) return "(no reply)";
    return calls.back().args[1].substr(2);
  }
  void Player(const std::string& id, const char* path, const std::string& realm,
              const std::string& points) {
    Put(files::kPathChoice, id, "已选择", "真");
    Put(files::kPathChoice, id, "修炼方向", path);
    Put(files::kRealm, files::kRealmSection, id, realm);
    Put(files::kCultivation, files::kCultivationSection, id, points);
  }
  std::string Points(const std::string& id) {
    return Read(files::kCultivation, files::kCultivationSection, id);
  }
  std::string Realm(const std::string& id) { return Read(files::kRealm, files::kRealmSection, id); }
};

// A breakthrough at a layer below 0 of the unlimited path (whose cost there is 0 or less) or at
// an index below the normal ladder: no roll is made that the balance cannot pay.
TEST_F(BoundedWork, NoBreakthroughTakesTheBalanceBelowZero) {
  struct Row {
    const char* path;
    const char* realm;
    const char* points;
    const char* command;
    std::string reply;
  };
  const Row rows[] = {
      {"无限练气", "0", "0", "一键突破", test::Shortfall("300")},
      {"无限练气", "-2147483648", "0", "一键突破", test::Shortfall("300")},
      {"无限练气", "999", "299", "一键突破", test::Shortfall("1")},
      {"无限练气", "0", "0", "突破", test::Shortfall("300")},
      {"无限练气", "-2147483648", "-5", "突破", test::Shortfall("305")},
      {"正常练气", "-2147483648", "0", "一键突破", test::Shortfall("0")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.command) + " at " + row.realm + " with " + row.points);
    Player("1", row.path, row.realm, row.points);
    EXPECT_EQ(Last("boss", row.command), row.reply);
    EXPECT_EQ(Points("1"), row.points);
    EXPECT_EQ(Realm("1"), row.realm);
  }
  // Enough for a few failures far below layer 0: they are paid, and the rest is kept.
  Player("1", "无限练气", "-2147483648", "1000");
  Last("boss", "一键突破");
  EXPECT_EQ(Points("1"), "100");
}

// The master's grant of 10^13 points used to mean 3.6 x 10^9 rolls (86 s holding the lock); a
// hand-edited balance at the 64-bit limit, or a layer far below 0, more still. The run now ends
// at once at the largest layer the realm file holds.
TEST_F(BoundedWork, HugeBalancesEndAtTheLargestLayer) {
  struct Row {
    const char* realm;
    const char* points;
  };
  for (const Row& row :
       {Row{"1000", "9223372036854775807"}, Row{"-2147483648", "10000000000000"}}) {
    SCOPED_TRACE(row.realm);
    Player("2", "无限练气", row.realm, row.points);
    EXPECT_TRUE(Last("u2", "一键突破").find("┃当前境界：练气2147482647层") != std::string::npos);
    EXPECT_EQ(Realm("2"), "2147483647");
    EXPECT_GT(ParseInt64(Points("2")), 0);
  }

  Player("3", "无限练气", "1000", "0");
  Group("boss", "赐修为3:10000000000000");
  Take();
  const std::string reply = Last("u3", "一键突破");
  EXPECT_TRUE(reply.find("┃当前境界：练气2147482647层") != std::string::npos) << reply;
  EXPECT_TRUE(reply.find("┃突破成功2147482647次") != std::string::npos) << reply;
  EXPECT_EQ(Realm("3"), "2147483647");

  // A single breakthrough at the largest layer never writes an index the file cannot hold.
  Player("4", "无限练气", "2147483647", "1000000");
  for (int attempt = 0; attempt < 8; ++attempt) {
    Last("u4", "突破");
    EXPECT_EQ(Realm("4"), "2147483647");
  }
}

// 当前ID数 raised by hand to 2147483647: the rankings and the census answered never (a 32-bit
// counter wrapped, holding the lock for good) and 同舟共济 ran 80 s, growing to 3.4 GB. The
// numbers without an entry count as before (0 in the rankings, no path in the census), and
// 同舟共济, which would have to write every one of them, refuses and tells the operator.
TEST_F(BoundedWork, ARaisedPlayerCounterCostsWhatTheFilesHold) {
  Put(files::kIds, files::kCounterSection, files::kCounterKey, "2147483647");
  Put(files::kStones, files::kStonesSection, "3", "500");
  Put(files::kPathChoice, "4", "修炼方向", "无限练气");

  // Players 1 .. 4 registered with 0 (3 has 500 stones); 5 .. 10 have no entry and rank as 0.
  const auto listing = [](const char* title, const char* label, std::vector<int> ids) {
    std::string text = std::string("━━━━━━━━━━━━━━\r\n┃") + title + "\r\n━━━━━━━━━━━━━━";
    for (size_t rank = 0; rank < ids.size(); ++rank) {
      text += "\r\n┃No." + std::to_string(rank + 1) + "\r\n┃修仙ID：" + std::to_string(ids[rank]) +
              label + (ids[rank] == 3 && title == std::string("灵石榜") ? "500" : "0") +
              "\r\n──────────────";
    }
    return text;
  };
  EXPECT_EQ(Last("u2", "灵石榜"),
            listing("灵石榜", "\r\n┃灵石：", {3, 1, 2, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(Last("u2", "修为榜"),
            listing("修为榜", "\r\n┃修为：", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(Last("u2", "修仙者人数"),
            "────────────\r\n┃当前修仙者人数：2147483647\r\n────────────\r\n┃有0人选择了正常练气"
            "\r\n┃有1人选择了无限练气\r\n┃有2147483646人未选择突破方向\r\n────────────");

  Group("boss", "同舟共济100");
  const std::vector<FakeHostCall> calls = Take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].function, "输出日志");
  EXPECT_EQ(calls[1].args[1], "\r\n" + std::string(kCounterFarBeyondPlayers));
  EXPECT_EQ(dir_.ReadFile("插件数据/云岫问道录/" + std::string(files::kStones)),
            platform::Utf8ToGbk("[灵石]\r\n1=0\r\n2=0\r\n3=500\r\n4=0\r\n"));
}

}  // namespace
}  // namespace yx
