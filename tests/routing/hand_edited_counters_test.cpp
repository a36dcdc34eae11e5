// Counters an operator edits on disk while the plug-in runs, through the exports: a new player
// or sect never takes a number in use, whatever the edit did, and the highest number in use is
// found again after each edit on disk, so a later edit is seen as well as the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "routing/plugin_fixture.h"
#include "world/player_files.h"
#include "world/registry_files.h"
#include "world/sect_files.h"

namespace yx {
namespace {

using test::FakeHostCall;

constexpr std::string_view kData = "插件数据/云岫问道录/";
const std::string kFounded = "────────────\r\n┃宗门创建成功\r\n┃消耗300000灵石\r\n────────────";

class HandEditedCounters : public test::PluginThroughExports {
 protected:
  // The file as the operator saves it from an editor (UTF-8 text here, GBK on disk).
  void EditOnDisk(std::string_view file, const std::string& text) {
    dir_.WriteFile(std::string(kData) + std::string(file), platform::Utf8ToGbk(text));
  }
  std::string OnDisk(std::string_view file) {
    return platform::GbkToUtf8(dir_.ReadFile(std::string(kData) + std::string(file)).value());
  }
  // The replies and log lines of one message.
  struct Heard {
    std::vector<std::string> replies;
    std::vector<std::string> logs;
  };
  Heard Say(const std::string& user, const std::string& text) {
    Group(user, text);
    Heard heard;
    for (const FakeHostCall& call : Take()) {
      if (call.function == "输出日志") heard.logs.push_back(call.args[0]);
      if (call.function == "发送群消息") heard.replies.push_back(call.args[1].substr(2));
    }
    return heard;
  }
};

TEST_F(HandEditedCounters, ANewPlayerNeverTakesANumberInUse) {
  for (const char* user : {"boss", "u2", "u3"}) Group(user, "你好");
  Put(files::kCultivation, files::kCultivationSection, "1", "5000");
  Take();

  // The counter's line deleted by hand: the next stranger is player 4, not player 1.
  EditOnDisk(files::kIds, "[修仙ID]\r\nboss=1\r\nu2=2\r\nu3=3\r\n");
  Heard heard = Say("n1", "修仙个人信息");
  ASSERT_EQ(heard.replies.size(), 1u);
  EXPECT_TRUE(heard.replies[0].starts_with("───────────\r\nID：4\r\n┃修为：0\r\n"))
      << heard.replies[0];
  EXPECT_EQ(heard.logs,
            std::vector<std::string>{"云岫问道录：修仙ID.ini 的当前ID数落后于已登记的玩家ID（最大"
                                     "为3），新玩家取得ID 4，当前ID数已改为4"});
  // The counter holds the number now: the next one follows it, and nothing more is logged.
  heard = Say("n2", "菜单");
  EXPECT_TRUE(heard.logs.empty());
  EXPECT_EQ(Read(files::kIds, files::kIdSection, "n2"), "5");
  EXPECT_EQ(Read(files::kCultivation, files::kCultivationSection, "1"), "5000");

  // A second edit: a player added at 40 and the counter taken back to 1.
  EditOnDisk(
      files::kIds,
      "[修仙ID]\r\nboss=1\r\nu2=2\r\nu3=3\r\nn1=4\r\nn2=5\r\nz=40\r\n[当前ID数]\r\n当前ID数=1\r\n");
  heard = Say("n3", "菜单");
  EXPECT_EQ(heard.logs,
            std::vector<std::string>{"云岫问道录：修仙ID.ini 的当前ID数落后于已登记的玩家ID（最大"
                                     "为40），新玩家取得ID 41，当前ID数已改为41"});
  EXPECT_EQ(Read(files::kIds, files::kIdSection, "n3"), "41");
  EXPECT_EQ(Read(files::kIds, files::kCounterSection, files::kCounterKey), "41");
}

// A counter below 0 is reset to 0 at Enable; the first stranger after the restart is still a
// new player, not the master's player 1, and cannot grant himself stones.
TEST_F(HandEditedCounters, ACounterResetAtEnableGivesNoStrangerTheMastersNumber) {
  for (const char* user : {"boss", "u2", "u3"}) Group(user, "你好");
  EditOnDisk(files::kIds, "[修仙ID]\r\nboss=1\r\nu2=2\r\nu3=3\r\n[当前ID数]\r\n当前ID数=-3\r\n");
  MakeMaster("boss");
  EXPECT_EQ(Read(files::kIds, files::kCounterSection, files::kCounterKey), "0");
  Take();
  const Heard heard = Say("stranger", "赐灵石4:1000000");
  EXPECT_EQ(heard.replies, std::vector<std::string>{"你没有权限"});
  EXPECT_EQ(heard.logs.size(), 1u);
  EXPECT_EQ(Read(files::kIds, files::kIdSection, "stranger"), "4");
  EXPECT_EQ(Read(files::kStones, files::kStonesSection, "4"), "0");
  EXPECT_EQ(
      Say("boss", "赐灵石4:7").replies,
      std::vector<std::string>{"──────────────\r\n┃已给ID：4\r\n┃增加了7个灵石\r\n──────────────"});
}

TEST_F(HandEditedCounters, ANewSectNeverTakesTheNumberOfALiveOne) {
  for (const char* user : {"u1", "u2"}) Group(user, "你好");
  Put(files::kStones, files::kStonesSection, "1", "300000");
  Put(files::kStones, files::kStonesSection, "2", "300000");
  Take();
  EXPECT_EQ(Say("u1", "创建宗门").replies, std::vector<std::string>{kFounded});

  // The count lowered to 0 by hand: sect 1 lives on, the next founding is sect 2.
  std::string info = OnDisk(files::kSectInfo);
  const std::string count = "当前宗门数=1";
  ASSERT_NE(info.find(count), std::string::npos);
  info.replace(info.find(count), count.size(), "当前宗门数=0");
  EditOnDisk(files::kSectInfo, info);
  const Heard heard = Say("u2", "创建宗门");
  EXPECT_EQ(heard.replies, std::vector<std::string>{kFounded});
  EXPECT_EQ(heard.logs,
            std::vector<std::string>{"云岫问道录：宗门信息.ini 的当前宗门数落后于已有的"
                                     "宗门ID（最大为1），新宗门取得ID 2，当前宗门数已改为2"});
  EXPECT_EQ(Read(files::kPlayerSect, files::kPlayerSectSection, "2"), "2");
  EXPECT_EQ(Read(files::kSectInfo, "1", files::kSectLeaderKey), "1");
  EXPECT_EQ(Read(files::kSectMembers, "1", files::kMemberListKey), "|1|");
  EXPECT_EQ(Read(files::kSectMembers, "2", files::kMemberListKey), "|2|");
}

}  // namespace
}  // namespace yx
