// The cultivation rows of the command table, each family driven once through the routers: the
// framing of every reply and the status lines that go before the breakthroughs.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cultivation/breakthrough_refusals.h"
#include "routing/expected_replies.h"
#include "routing/router_fixture.h"
#include "store/random.h"
#include "world/player_files.h"
#include "world/settings_files.h"

namespace yx {
namespace {

using test::DirectCall;
using test::Framed;
using test::GroupCall;
using test::HostCall;
using test::kPathPrompt;

// The end of the card for a player with no sect and no gender set. It starts with a line break, so
// it can be appended straight to the last value above it.
const std::string kNewPlayerTail = std::string("\r\n───────────\r\n【宗门信息】\r\n") +
                                   "┃宗门：无\r\n" + "───────────\r\n┃性别：" + "未设置" +
                                   "\r\n───────────";

class CultivationCommands : public test::RouterFixture {
 protected:
  CultivationCommands() {
    for (const char* folder : {"修仙宗门", "修仙设置", "修仙好友", "修仙补偿"}) {
      dir_.MakeDirectory(folder);
    }
  }

  // Every message comes from u1 in g1 as m1. Take empties the recorder, so the result holds only
  // the replies to this one text.
  std::vector<HostCall> Group(const std::string& text) {
    RouteGroupMessage(ctx_, "g1", "u1", "m1", text);
    return host_.Take();
  }
  std::vector<HostCall> Direct(const std::string& text) {
    RouteDirectMessage(ctx_, "u1", "m1", text);
    return host_.Take();
  }
  // The group answers, one call per message, each answering m1.
  static std::vector<HostCall> InGroup(const std::vector<std::string>& texts) {
    // Framed adds the framing of group replies; the expectations for direct messages use the bare
    // text instead.
    std::vector<HostCall> calls;
    for (const std::string& text : texts) calls.push_back(GroupCall("g1", Framed(text), "m1"));
    return calls;
  }
};

TEST_F(CultivationCommands, PracticeAndMiningAnswerWithTheirCards) {
  // Equal lower and upper limits take the chance out of the reward: it can only be 3000, so the
  // whole card can be compared.
  Set(files::kPracticeReward, "获得修为", "下限", "3000");
  Set(files::kPracticeReward, "获得修为", "上限", "3000");
  // The space inside the word does not stop it from matching, and neither does the slash in the
  // next call.
  EXPECT_EQ(Group("修 炼"), InGroup({"───────────\r\nID："
                                     "1"
                                     "\r\n┃修炼完成\r\n┃获得"
                                     "3000"
                                     "点修为\r\n───────────\r\n┃境界："
                                     "无"
                                     "\r\n┃修为："
                                     "3000" +
                                     kNewPlayerTail}));
  // The practice just before started the cooldown, so this call depends on that order and gets the
  // remaining seconds instead of a second reward.
  EXPECT_EQ(Group("/修炼"), InGroup({"────────────\r\n┃当前还在冷却中\r\n┃还有"
                                     "299"
                                     "秒\r\n────────────"}));
  // The test sets no limits for mining, so it checks only that exactly one reply is sent.
  EXPECT_EQ(Group("开采").size(), 1u);
}

TEST_F(CultivationCommands, ProfileAndLookupShowTheCard) {
  // A player who has done nothing yet: no points, no stones, no realm. Unlike the practice card,
  // this one lists the realm after the amounts.
  const std::string card =
      "───────────\r\nID："
      "1"
      "\r\n┃修为："
      "0"
      "\r\n┃灵石："
      "0"
      "\r\n───────────\r\n┃境界："
      "无" +
      kNewPlayerTail;
  EXPECT_EQ(Group("/修仙个人信息"), InGroup({card}));
  // Looking up ID 1 gives the same card as the player's own command, since u1 is player 1.
  EXPECT_EQ(Group("查询修仙者 1"), InGroup({card}));
  // Without an ID the lookup does not fall back to the sender; it answers that the player does not
  // exist and shows an example.
  EXPECT_EQ(
      Direct("查询修仙者"),
      std::vector<HostCall>{DirectCall(
          "u1",
          "────────────\r\n┃玩家不存在\r\n┃请输入正确的玩家ID\r\n┃例如：查询ID 1\r\n────────────",
          "m1")});
}

TEST_F(CultivationCommands, SignInAndSeclusionRows) {
  EXPECT_EQ(Group("/修仙签到"), InGroup({"────────────\r\n┃签到成功\r\nID："
                                         "1"
                                         "\r\n────────────\r\n★每日签到奖励★\r\n\r\n┃修为：18888\r"
                                         "\n┃灵石：18888\r\n────────────"}));
  // The seclusion calls below build on each other: the plain words only ask for confirmation, and
  // the confirming words change the state.
  EXPECT_EQ(Group("开始闭关"),
            InGroup({"────────────\r\n┃请输入【确认开始闭关】\r\n────────────"}));
  // The slash is not accepted for every command: this one stays silent with it, while the
  // confirming command in the next call works.
  EXPECT_TRUE(Group("/开始闭关").empty());
  EXPECT_EQ(Group("/确认开始闭关"), InGroup({"────────────\r\n┃开始闭关\r\n────────────"}));
  // The seclusion ends right after it began, so both the hours and the reward are 0, in this
  // preview and in the confirmed result.
  EXPECT_EQ(Group("结束闭关"),
            InGroup({"────────────\r\n┃请输入【确认结束闭关】\r\n────────────\r\n┃你已闭关"
                     "0"
                     "小时\r\n┃现在结束闭关\r\n┃可以获得"
                     "0"
                     "修为哦\r\n────────────\r\n┃闭关收益上限48小时\r\n────────────"}));
  EXPECT_EQ(Group("确认结束闭关"), InGroup({"────────────\r\n┃闭关结束，你闭关了"
                                            "0"
                                            "小时\r\n┃获得了"
                                            "0"
                                            "修为\r\n────────────"}));
}

// With no path chosen, the prompt replaces both the status line and the result, in groups and in
// direct messages alike.
TEST_F(CultivationCommands, BreakthroughWithoutAPathGetsOnlyThePrompt) {
  EXPECT_EQ(Group("突破"), InGroup({kPathPrompt}));
  EXPECT_EQ(Group("一键突破"), InGroup({kPathPrompt}));
  EXPECT_EQ(Direct("/突破"), std::vector<HostCall>{DirectCall("u1", kPathPrompt, "m1")});
}

TEST_F(CultivationCommands, NormalPathBreakthroughsShowTheirStatusLines) {
  EXPECT_EQ(
      Group("正常练气"),
      InGroup({"────────────\r\n★命运的抉择★\r\n────────────\r\n┃请确认选择【正常练气】\r\n┃选择后"
               "将无法反悔\r\n────────────\r\n┃指令【确认选择正常练气】\r\n────────────"}));
  EXPECT_EQ(Group("确认选择正常练气"),
            InGroup({"────────────\r\n┃成功选择正常练气\r\n────────────"}));
  // 500 points pay for the first step, which cannot fail at 100%, but not for the one after it:
  // the one-key run below is still 875 short.
  Set(files::kCultivation, files::kCultivationSection, "1", "500");

  // substr(2) drops the leading line break, two bytes, because Framed supplies the framing itself.
  // The other status texts that begin with a line break are cut in the same way.
  const std::string status = "\r\n────────────\r\n┃正在突破中...\r\n┃突破概率：";
  EXPECT_EQ(Group("/突破"), InGroup({status.substr(2) + "100"
                                                        "%\r\n────────────",
                                     "────────────\r\nID："
                                     "1"
                                     "\r\n────────────\r\n┃突破成功\r\n┃当前境界："
                                     "练气初期"
                                     "\r\n────────────"}));
  // Runs from 练气初期, the realm reached just above. The status line goes out even though the balance
  // then turns out too small.
  EXPECT_EQ(
      Group("一键突破"),
      InGroup(
          {std::string("\r\n────────────\r\n┃正在一键突破中...\r\n┃突破概率：未知\r\n────────────")
               .substr(2),
           "────────────\r\nID："
           "1"
           "\r\n────────────\r\n┃你的修为不足，无法突破\r\n┃还需要"
           "875"
           "点修为\r\n────────────"}));
  // Being on the normal path but too low gets this refusal; the unlimited path has a different
  // one.
  EXPECT_EQ(Group("渡劫"), InGroup({"────────────\r\n┃你的修仙境界还不够，无法渡劫\r\n┃需要达到渡劫"
                                    "期才可渡劫\r\n────────────"}));
}

TEST_F(CultivationCommands, UnlimitedPathBreakthroughsShowSixtyPercent) {
  EXPECT_EQ(
      Group("选择无限练气"),
      InGroup({"────────────\r\n★命运的抉择★\r\n────────────\r\n┃请确认选择【无限练气】\r\n┃选择后"
               "将无法反悔\r\n────────────\r\n┃指令【确认选择无限练气】\r\n────────────"}));
  EXPECT_EQ(Group("确认选择无限练气"),
            InGroup({"────────────\r\n┃成功选择无限练气\r\n────────────"}));
  // No points have been given, so the shortfall is the full cost, 3000. A refused attempt changes
  // nothing, which is why the same text is expected from all three calls below.
  const std::string shortfall =
      "────────────\r\nID："
      "1"
      "\r\n────────────\r\n┃你的修为不足，无法突破\r\n┃还需要"
      "3000"
      "点修为\r\n────────────";
  EXPECT_EQ(
      Group("突破"),
      InGroup({std::string("\r\n────────────\r\n┃正在突破中...\r\n┃突破概率：60%\r\n────────────")
                   .substr(2),
               shortfall}));
  EXPECT_EQ(Group("一键突破"),
            InGroup({std::string(
                         "\r\n────────────\r\n┃正在一键突破中...\r\n┃突破概率：60%\r\n────────────")
                         .substr(2),
                     shortfall}));
  // In a direct message the status and the result are also two separate messages, both answering
  // m1.
  EXPECT_EQ(
      Direct("一键突破"),
      (std::vector<HostCall>{
          DirectCall("u1",
                     std::string(
                         "\r\n────────────\r\n┃正在一键突破中...\r\n┃突破概率：60%\r\n────────────")
                         .substr(2),
                     "m1"),
          DirectCall("u1", shortfall, "m1")}));
  // On the unlimited path the reply says that this path has no tribulation, whatever the realm.
  EXPECT_EQ(Group("渡劫"),
            InGroup({"────────────\r\n┃你是无限练气哦~\r\n┃无限练气是不能渡劫的\r\n────────────"}));
}

TEST_F(CultivationCommands, AscensionChoiceRows) {
  // The confirming words are refused just like the choosing ones, so sending them directly does
  // not get around the realm requirement.
  for (const char* word :
       {"选择羽化升仙", "选择坠入魔道", "确认选择羽化升仙", "确认选择坠入魔道"}) {
    EXPECT_EQ(Group(word), InGroup({"────────────\r\n┃选择失败，当前境界不足\r\n────────────"}))
        << word;
  }
}

}  // namespace
}  // namespace yx
