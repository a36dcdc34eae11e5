// The sect commands reached through the group router: a sect is founded, joined by application
// and directly, run, its offices changed and its name and description reviewed by the master.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "routing/router_fixture.h"
#include "world/player_files.h"
#include "world/sect_files.h"

namespace yx {
namespace {

using test::GroupCall;
using test::HostCall;

// Plays one sect's life as group messages and compares the replies word for word. The fixture's
// Say routes each message through the group router and hands back what the recording host
// received, so a command is judged by its answer alone. Later answers rest on what earlier
// commands stored: members, offices, experience, pending reviews and cooldowns all carry over, so
// the messages work only in this order. The clock stands still until the test moves it, which
// keeps waiting times exact.
class SectCommands : public test::RouterFixture {
 protected:
  SectCommands() : RouterFixture("boss") { dir_.MakeDirectory("修仙宗门"); }
};

TEST_F(SectCommands, ASectIsFoundedRunAndReviewed) {
  using Texts = std::vector<std::string>;
  // Registration order gives the PlayerIds: boss 1, u2 2, u3 3, u4 4.
  for (const char* user : {"boss", "u2", "u3", "u4"}) Say(user, "你好");
  {
    Store store = data_.Open();
    // PlayerId 2 is u2, who founds the sect below; 300000 is exactly the price the founding reply
    // names, so a higher price would make the first step fail.
    store.Write(files::kStones, files::kStonesSection, "2", "300000");
    // Stops the test here on failure, since without the stones there is no sect and each later
    // step would fail for the same reason.
    ASSERT_TRUE(store.Commit().ok);
  }

  struct Step {
    const char* user;
    const char* text;
    // One element per message the host receives, with the leading "\r\n" already removed by Say.
    Texts replies;
  };
  // The totals near the end add up from earlier rows. Sect experience: 1000 for signing in, 1000
  // for the cave and 10 for the offering of 0100 make 2010. u3's 修为: 1111 + 1000 = 2111. Members:
  // u2, u3 and u4 make 3/30. Changing a reward or moving a row means recalculating these.
  // Arguments appear both with and without a space before them, and both forms must work.
  const Step steps[] = {
      {"u2", "创建宗门", {"────────────\r\n┃宗门创建成功\r\n┃消耗300000灵石\r\n────────────"}},
      {"u3",
       "加入宗门 1",
       {"──────────────\r\n┃申请成功，若想要撤回宗门申请\r\n┃指令：撤回加入宗门申请\r\n────────────"
        "──"}},
      {"u2",
       "宗门审核",
       {"─────────────\r\n┃申请玩家列表：\r\n─────────────\r\n●ID：3\r\n┃修为：0\r\n─────────────"
        "\r\n┃指令：\r\n┃同意宗门成员 XXX\r\n┃拒绝宗门成员 XXX"}},
      {"u2", "同意宗门成员 3", {"────────────\r\n┃已同意ID：3加入宗门\r\n────────────"}},
      {"u3", "设置宗门无需审核", {"────────────\r\n┃你的权限不足\r\n────────────"}},
      {"u2", "设置宗门无需审核", {"────────────\r\n┃设置成功\r\n────────────"}},
      {"u4",
       "加入宗门1",
       {"──────────────\r\n┃该宗门已设置无需审核\r\n┃已自动加入宗门ID\r\n──────────────"}},
      {"u4", "撤销加入宗门申请", {"────────────\r\n┃你还没有申请宗门哦\r\n────────────"}},
      {"u3",
       "宗门签到",
       {"────────────\r\n┃宗门签到成功\r\n────────────\r\n★宗门签到奖励★\r\n\r\n┃修为：1111\r\n┃灵"
        "石：1111"
        "\r\n┃宗门经验：1000\r\n┃宗门贡献：1000\r\n────────────"}},
      {"u3",
       "前往宗门洞府",
       {"────────────\r\n┃宗门洞府修炼成功\r\n────────────\r\n★宗门修炼奖励★\r\n\r\n┃修为：1000\r\n"
        "┃灵石：1000"
        "\r\n┃宗门经验：1000\r\n┃宗门贡献：1000\r\n────────────"}},
      {"u3", "前往宗门洞府", {"────────────\r\n┃当前还在冷却中\r\n┃还有1800秒\r\n────────────"}},
      {"u3",
       "供奉宗门 0100",
       {"────────────\r\n宗门ID：1\r\n┃供奉灵石成功\r\n────────────\r\n┃获得宗门经验：10\r\n┃获得宗"
        "门贡献：0100"
        "\r\n────────────"}},
      {"u2",
       "宗门升级",
       {"─────────────\r\n┃宗门经验不足，升级失败\r\n┃宗门经验：2010\r\n┃升级所需经验：10000\r\n───"
        "──────────"}},
      {"u2", "设置副宗3", {"─────────────\r\n┃已将ID：3设置成副宗\r\n─────────────"}},
      {"u2", "取消副宗3", {"─────────────\r\n┃已将ID：3的副宗取消\r\n─────────────"}},
      {"u2",
       "转让宗门3",
       {"─────────────\r\n┃原宗主ID：2\r\n┃转让宗门给\r\n┃新宗主ID：3\r\n─────────────"}},
      {"u3", "设置宗门名称 青云", {"──────────────\r\n┃申请成功\r\n┃请等待审核\r\n──────────────"}},
      {"u3", "设置宗门简介剑修之地", {"─────────────\r\n┃请明天再来\r\n─────────────"}},
      {"u3", "宗门名称审核", {"你没有权限"}},
      {"boss",
       "宗门名称审核",
       {"───────────────\r\n┃宗门名称审核列表───────────────\r\n●宗门ID：1\r\n┃审核名称：青云"
        "\r\n───────────────"}},
      {"boss", "宗门名称审核通过1", {"────────────\r\n┃宗门名称审核通过\r\n────────────"}},
      {"boss", "宗门简介审核", {"───────────────\r\n┃宗门简介审核列表───────────────"}},
      {"boss", "宗门简介审核通过1", {"───────────\r\n┃该宗门没有简介待审核\r\n───────────"}},
      {"u4",
       "查询宗门 1",
       {"──────────────\r\n┃宗门ID：1\r\n┃宗门：青云\r\n┃宗门简介：暂无简介\r\n──────────────\r\n┃"
        "等级：1"
        "\r\n┃宗门人数：3/30\r\n┃宗门经验：2010/"
        "10000\r\n──────────────\r\n┃宗主ID：3\r\n──────────────"}},
      {"u4",
       "宗门成员",
       {"━━━━━━━━━━━━\r\n┃宗门成员列表\r\n━━━━━━━━━━━━\r\nID：2\r\n┃宗门职位：成员\r\n┃修为：0\r\n─"
        "───────────"
        "\r\nID：3\r\n┃宗门职位：宗主\r\n┃修为：2111\r\n────────────"
        "\r\nID：4\r\n┃宗门职位：成员\r\n┃修为：0\r\n────────────"}},
      {"u4", "退出宗门", {"────────────\r\n┃请输入【确认退出宗门】\r\n────────────"}},
      {"u4", "确认退出宗门", {"────────────\r\n┃退出宗门成功\r\n────────────"}},
      {"u3", "踢出宗门成员 2", {"────────────\r\n┃已把ID：2踢出宗门\r\n────────────"}},
      {"u2", "我的宗门", {"────────────\r\n┃你还没有进宗门呢\r\n────────────"}},
  };
  // The whole list is compared, so a missing or an extra message fails too. A failed step does not
  // end the loop; the first failure printed is the one to look at, as later ones may follow from
  // it.
  for (const Step& step : steps) EXPECT_EQ(Say(step.user, step.text), step.replies) << step.text;

  // The next day the description request goes through and the master approves it.
  clock_->AdvanceSeconds(24 * 3600);
  // The same request was turned away in the table because the name request had already been made
  // that day.
  EXPECT_EQ(Say("u3", "设置宗门简介剑修之地"),
            Texts{"──────────────\r\n┃申请成功\r\n┃请等待审核\r\n──────────────"});
  // This approval found nothing waiting in the table, since the refused request had queued
  // nothing.
  EXPECT_EQ(Say("boss", "宗门简介审核通过1"),
            Texts{"────────────\r\n┃宗门简介审核通过\r\n────────────"});
  // Both spellings must list the same members. C++ leaves open which call runs first, so this
  // holds only while neither command changes the list.
  EXPECT_EQ(Say("u3", "宗门成员列表"), Say("u3", "宗门成员"));
  const Texts mine = Say("u3", "我的宗门");
  ASSERT_EQ(mine.size(), 1u);
  // Contribution 2100 is 1000 + 1000 + 100 from u3's three earlier rewards, and 1/30 is what
  // remains after u4 left and u2 was put out.
  EXPECT_EQ(
      mine[0],
      "──────────────\r\nID：3\r\n──────────────\r\n┃宗门ID：1\r\n┃宗门：青云\r\n┃宗门简介：剑修之"
      "地"
      "\r\n──────────────\r\n┃等级：1\r\n┃宗门人数：1/30\r\n┃宗门经验：2010/10000\r\n──────────────"
      "\r\n┃宗主ID：3\r\n┃职位：宗主\r\n┃贡献：2100\r\n──────────────");
  const Texts list = Say("u4", "宗门列表");
  ASSERT_EQ(list.size(), 1u);
  // Only the end is compared, leaving the list's heading free. u4 belongs to no sect by now and
  // still gets the list.
  EXPECT_TRUE(
      list[0].ends_with("【无需审核】\r\n┃宗门ID：1\r\n┃宗门：青云\r\n┃宗主ID：3\r\n┃等级：1"
                        "\r\n┃人数：1/30\r\n┃宗门简介：\r\n┃剑修之地\r\n─────────────"))
      << list[0];
}

}  // namespace
}  // namespace yx
