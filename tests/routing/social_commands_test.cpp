// The social commands reached through the group router: each row of the command table calls
// its handler with the right inputs, and the duel sends its two messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "routing/router_fixture.h"
#include "store/random.h"

namespace yx {
namespace {

using test::GroupCall;
using test::HostCall;

// Runs the social commands with "boss" as master, which the gift commands and the deduction from
// all players need.
class SocialCommands : public test::RouterFixture {
 protected:
  // Creates the subfolder 修仙好友 up front, before the friend commands run.
  SocialCommands() : RouterFixture("boss") { dir_.MakeDirectory("修仙好友"); }
};

// The rows share one folder and run in order, so the rankings near the end show the sum of the
// gifts, the deduction and the draw before them.
TEST_F(SocialCommands, EveryRowReachesItsHandler) {
  using Texts = std::vector<std::string>;
  // Registration order gives the PlayerIds: boss 1, u2 2, u3 3.
  for (const char* user : {"boss", "u2", "u3"}) Say(user, "你好");

  // A message with all the texts it must bring back, compared without their leading "\r\n".
  struct Step {
    const char* user;
    const char* text;
    Texts replies;
  };
  // Player 2's stones go 6000 from the gift, 5000 after the deduction from everyone and 0 after
  // the draw, which is what 灵石榜 shows. Players 1 and 3 fall to -1000, so balances may go below
  // zero, and this tie is listed with player 1 first. Player 3 applies as a friend twice because
  // the first application is refused.
  const Step steps[] = {
      {"u2", "赐灵石2:6000", {"你没有权限"}},
      {"boss",
       "赐灵石 2 : 6000",
       {"──────────────\r\n┃已给ID：2\r\n┃增加了6000个灵石\r\n──────────────"}},
      {"boss",
       "赐修为2:9000",
       {"──────────────\r\n┃已给ID：2\r\n┃增加了9000点修为\r\n──────────────"}},
      {"boss", "赐修为3:-1", {"──────────────\r\n┃已给ID：3\r\n┃扣除了1点修为\r\n──────────────"}},
      {"boss", "同舟共济-1000", {"已给所有玩家扣除1000灵石"}},
      {"u2", "藏宝阁单抽", {"━━━━━━━━━━━━━━\r\n┃藏宝阁单抽获得奖励：━━━━━━━━━━━━━━"}},
      {"u3", "切磋2", {"─────────\r\n┃你的修为不足5000\r\n┃无法切磋\r\n─────────"}},
      {"u2", "设置性别男", {"────────────\r\n┃设置成功 男\r\n────────────"}},
      {"u2", "我的背包", {"━━━━━━━━━━━━━━\r\n┃我的背包\r\n━━━━━━━━━━━━━━"}},
      {"u3", "添加好友2", {"────────────\r\n┃发送好友申请成功\r\n────────────"}},
      {"u2",
       "好友申请列表",
       {"━━━━━━━━━━━━\r\n┃好友申请列表\r\n━━━━━━━━━━━━\r\n┃修仙ID：3\r\n────────────"}},
      {"u2", "拒绝好友3", {"────────────\r\n┃拒绝好友成功\r\n────────────"}},
      {"u3", "添加好友2", {"────────────\r\n┃发送好友申请成功\r\n────────────"}},
      {"u2", "同意好友3", {"────────────\r\n┃同意好友成功\r\n────────────"}},
      {"u3",
       "我的好友",
       {"━━━━━━━━━━━━\r\n┃修仙好友列表\r\n━━━━━━━━━━━━\r\n┃修仙ID：2\r\n┃亲密度：0\r\n───────────"
        "─"}},
      {"u3", "删除好友2", {"────────────\r\n┃好友删除成功\r\n────────────"}},
      {"u2",
       "修为榜",
       {"━━━━━━━━━━━━━━\r\n┃修为榜\r\n━━━━━━━━━━━━━━"
        "\r\n┃No.1\r\n┃修仙ID：2\r\n┃修为：9000\r\n──────────────"
        "\r\n┃No.2\r\n┃修仙ID：1\r\n┃修为：0\r\n──────────────"
        "\r\n┃No.3\r\n┃修仙ID：3\r\n┃修为：-1\r\n──────────────"}},
      {"u2",
       "灵石榜",
       {"━━━━━━━━━━━━━━\r\n┃灵石榜\r\n━━━━━━━━━━━━━━"
        "\r\n┃No.1\r\n┃修仙ID：2\r\n┃灵石：0\r\n──────────────"
        "\r\n┃No.2\r\n┃修仙ID：1\r\n┃灵石：-1000\r\n──────────────"
        "\r\n┃No.3\r\n┃修仙ID：3\r\n┃灵石：-1000\r\n──────────────"}},
      {"u3",
       "查看修仙者人数",
       {"────────────\r\n┃当前修仙者人数：3\r\n────────────\r\n┃有0人选择了正常练气\r\n┃有0人选"
        "择了无限练气\r\n┃有3人未选择突破方向\r\n────────────"}},
  };
  // Seeding comes right before the steps. A new step that takes a random number ahead of the draw
  // would move the draw to another value and could change its reply.
  Random::ThisThread().Seed(63);  // the single draw lands in the band without a prize
  for (const Step& step : steps) EXPECT_EQ(Say(step.user, step.text), step.replies) << step.text;

  // Player 3 stands at -1, so 9001 more makes 9000, the same as player 2. Both are then above the
  // 5000 a duel asks for, and equal 修为 gives the 50% expected below.
  Say("boss", "赐修为3:9001");
  const Texts duel = Say("u2", "切磋 3");
  // Both texts are indexed below, so the test has to stop here if the count is different.
  ASSERT_EQ(duel.size(), 2u);
  EXPECT_EQ(duel[0], "──────────────\r\n┃向ID：3发起切磋\r\n┃切磋成功概率：50%\r\n──────────────");
  // Only the heading with the two IDs is compared; the rest of the second message is left open.
  EXPECT_TRUE(duel[1].starts_with("──────────────\r\n┃你的ID：2\r\n┃对方ID：3\r\n──────────────"));
}

}  // namespace
}  // namespace yx
