// The routers as the host meets them: GBK texts through the real exports, every reply
// recorded by the fake host's function table.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cultivation/breakthrough_refusals.h"
#include "host/exports.h"
#include "host/host_buffer.h"
#include "host/plugin_state.h"
#include "platform/platform.h"
#include "routing/expected_replies.h"
#include "routing/plugin_fixture.h"
#include "store/store.h"
#include "world/compensation_files.h"
#include "world/player_files.h"
#include "world/registry_files.h"
#include "world/settings_files.h"

namespace yx {
namespace {

using platform::Utf8ToGbk;
using test::ClaimSuccess;
using test::FakeHostCall;
using test::Framed;
using test::kAlreadyClaimedText;
using test::kInitialisingText;
using test::kPathPrompt;
using test::kSaveFailedText;

// The menu as a one-to-one chat receives it; the group form is this text passed through Framed().
constexpr std::string_view kMenu = "─────────\r\n┃修仙菜单\r\n┃宗门菜单\r\n─────────";

// Builds the call a test expects, with each argument both as UTF-8 and as the GBK bytes, so a
// comparison covers both forms. The GBK copies must be made before the return statement, which
// moves args away.
FakeHostCall Call(std::string function, std::vector<std::string> args) {
  std::vector<std::string> gbk;
  for (const std::string& arg : args) gbk.push_back(Utf8ToGbk(arg));
  return {std::move(function), std::move(args), std::move(gbk), false};
}
// Adds no framing: command replies need Framed() around the text, while replies to a button press
// are compared without it.
FakeHostCall GroupSend(std::string_view text, std::string messageId) {
  return Call("发送群消息", {"g1", std::string(text), "", std::move(messageId)});
}
FakeHostCall DirectSend(std::string user, std::string_view text, std::string messageId) {
  return Call("发送单聊消息", {std::move(user), std::string(text), "", std::move(messageId)});
}
// The code travels as decimal text. In these tests 0 answers a press that pays out and 3 a press
// by a player who has already claimed.
FakeHostCall Answer(std::string interactionId, int code) {
  return Call("回应互动事件", {std::move(interactionId), std::to_string(code)});
}

using RoutingThroughExports = test::PluginThroughExports;

TEST_F(RoutingThroughExports, FramingInGroupsAndNoneOneToOne) {
  Group("u1", "菜单", "m7");
  Direct("u1", "菜单", "m8");
  EXPECT_EQ(Take(), (std::vector<FakeHostCall>{GroupSend(Framed(kMenu), "m7"),
                                               DirectSend("u1", kMenu, "m8")}));
}

// The plain command's recorded call is the yardstick: the other spellings must yield an equal
// call, message id included. The last form mixes an ASCII and a full-width space inside the word,
// so blanks are dropped there too and not just at the ends.
TEST_F(RoutingThroughExports, SlashFormsAndTheFullWidthSpace) {
  Group("u1", "修仙个人信息");
  const std::vector<FakeHostCall> plain = Take();
  ASSERT_EQ(plain.size(), 1u);
  for (std::string text : {"/修仙个人信息", "修仙　个人信息", "/修仙 个人　信息"}) {
    Group("u1", text);
    EXPECT_EQ(Take(), plain) << text;
  }
  Group("u1", "/开始闭关");  // only the commands that list a "/" form have one
  Group("u1", "/菜单");
  EXPECT_TRUE(Take().empty());
}

// Numbers follow the order of first contact, across group and one-to-one chats alike. An entry
// that was never written reads as "", so the "0" shows that registration itself created the stones
// entry.
TEST_F(RoutingThroughExports, ANonCommandRegistersItsSender) {
  Group("u1", "大家好");
  Direct("u2", "在吗");
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(Read(files::kIds, files::kIdSection, "u1"), "1");
  EXPECT_EQ(Read(files::kIds, files::kIdSection, "u2"), "2");
  EXPECT_EQ(Read(files::kStones, files::kStonesSection, "2"), "0");
}

// Until a path is chosen, both commands get just the path prompt, with no status before it.
TEST_F(RoutingThroughExports, BreakthroughsSendTheirStatusFirst) {
  Group("u1", "突破");
  Group("u1", "一键突破");
  EXPECT_EQ(Take(), (std::vector<FakeHostCall>{GroupSend(Framed(kPathPrompt), "m1"),
                                               GroupSend(Framed(kPathPrompt), "m1")}));

  Group("u1", "确认选择正常练气");
  // Drops the reply to the path choice, so that each later Take() holds the calls of one
  // breakthrough only.
  Take();
  const struct {
    const char* word;
    std::string_view status;
  } cases[] = {
      {"突破", "────────────\r\n┃正在突破中...\r\n┃突破概率：100%\r\n────────────"},
      {"/突破", "────────────\r\n┃正在突破中...\r\n┃突破概率：100%\r\n────────────"},
      {"一键突破", "────────────\r\n┃正在一键突破中...\r\n┃突破概率：未知\r\n────────────"},
  };
  for (const auto& c : cases) {
    Direct("u1", c.word, "m2");
    const std::vector<FakeHostCall> calls = Take();
    ASSERT_EQ(calls.size(), 2u) << c.word;
    EXPECT_EQ(calls[0], DirectSend("u1", c.status, "m2")) << c.word;
    // Only the kind of the second call is checked; its text is left open.
    EXPECT_EQ(calls[1].function, "发送单聊消息") << c.word;
  }
}

// A single call means that nothing announces the duel before the refusal; the leading line break
// shows that the refusal is framed.
TEST_F(RoutingThroughExports, DuelWithoutAnOpponentGetsOnlyTheRefusal) {
  Group("u1", "切磋");
  const std::vector<FakeHostCall> calls = Take();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[1].substr(0, 2), "\r\n");
}

// The success reply carries message id "0" instead of the sender's "m3", while the later refusal
// carries "m4". Command and button share one claim record: the total stays at 588888, where a
// second payment would make it 1177176.
TEST_F(RoutingThroughExports, CompensationByCommandThenByButton) {
  Group("u1", "领取补偿", "m3");
  EXPECT_EQ(Take(), std::vector<FakeHostCall>{GroupSend(Framed(ClaimSuccess("1")), "0")});
  Press("u1");
  EXPECT_EQ(Take(), std::vector<FakeHostCall>{Answer("x1", 3)});
  Direct("u1", "领取补偿", "m4");
  EXPECT_EQ(Take(), std::vector<FakeHostCall>{DirectSend("u1", kAlreadyClaimedText, "m4")});
  EXPECT_EQ(Read(files::kCultivation, files::kCultivationSection, "1"), "588888");
}

TEST_F(RoutingThroughExports, CompensationByButtonThenByCommand) {
  // Takes player number 1, so that u1 becomes 2 and the ID in the reply has to be the claimant's
  // own.
  Group("u0", "你好");
  Press("u1");
  // A press by an unknown user registers him first, hence the initialising text ahead of the
  // answer and the payment.
  EXPECT_EQ(Take(), (std::vector<FakeHostCall>{GroupSend(kInitialisingText, "0"), Answer("x1", 0),
                                               GroupSend(ClaimSuccess("2"), "0")}));
  Press("u1", "x2");
  EXPECT_EQ(Take(), std::vector<FakeHostCall>{Answer("x2", 3)});
  Group("u1", "领取补偿", "m5");
  EXPECT_EQ(Take(), std::vector<FakeHostCall>{GroupSend(Framed(kAlreadyClaimedText), "m5")});
  EXPECT_EQ(Read(files::kStones, files::kStonesSection, "2"), "888888");
  EXPECT_EQ(Read(files::kPracticeCooldown, "修炼CD", "2"), "0");
}

// The doubled backslashes keep \r\n as JSON escapes inside the parameter string; real line breaks
// there would not be valid JSON.
TEST_F(RoutingThroughExports, FriendAddSendsTheWelcomeMarkdown) {
  Event("FRIEND_ADD", "u1");
  EXPECT_EQ(Take(), std::vector<FakeHostCall>{Call(
                        "发送单聊markdown",
                        {"u1", "", "yunxiu_welcome",
                         "[{\"key\":\"title\",\"value\":\"一起来玩修仙吖！\\r\\n \"},"
                         "{\"key\":\"data1\",\"value\":\"欢迎来到修仙世界\\r\\n \"},"
                         "{\"key\":\"data2\",\"value\":\"点击下方按钮，一起来玩修仙吧\\r\\n \"}]",
                         "{\"id\":\"yunxiu_welcome_keyboard\"}", ""})});
  EXPECT_FALSE(dir_.Exists("插件数据/云岫问道录/" + std::string(files::kDeployment)));
}

// The claim text counts only in the right kind of event, and a button event only with the right
// text. Neither event registers its user.
TEST_F(RoutingThroughExports, OtherEventsAreSilent) {
  Event("GROUP_ADD_ROBOT", "u1", "领取补偿");
  Event("INTERACTION_CREATE", "u1", "别的按钮");
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(Read(files::kIds, files::kIdSection, "u1"), "");
}

TEST_F(RoutingThroughExports, AnEmptySenderIsIgnored) {
  Group("", "菜单");
  Direct("", "领取补偿");
  Press("");
  EXPECT_TRUE(Take().empty());
  // Not even the id file may appear, since an empty sender must not become a player.
  EXPECT_FALSE(dir_.Exists("插件数据/云岫问道录/" + std::string(files::kIds)));
}

// The registration order makes u2 player 2, the number in the malformed grants, so the zero
// balances at the end show that nothing was paid. u2 sends the same malformed texts as the master
// but hears about the missing permission, not the format: the permission check comes first.
TEST_F(RoutingThroughExports, GrantWithoutColon) {
  Group("boss", "你好");
  Group("u2", "你好");
  MakeMaster("boss");
  Group("boss", "赐修为2", "m1");
  Group("boss", "赐灵石", "m2");
  Direct("u2", "赐修为2", "m3");
  Direct("u2", "赐灵石", "m4");
  EXPECT_EQ(Take(),
            (std::vector<FakeHostCall>{
                GroupSend("\r\n──────────────\r\n┃格式：赐修为 ID:数量\r\n──────────────", "m1"),
                GroupSend("\r\n──────────────\r\n┃格式：赐灵石 ID:数量\r\n──────────────", "m2"),
                DirectSend("u2", "你没有权限", "m3"), DirectSend("u2", "你没有权限", "m4")}));
  EXPECT_EQ(Read(files::kCultivation, files::kCultivationSection, "2"), "0");
  EXPECT_EQ(Read(files::kStones, files::kStonesSection, "2"), "0");
}

TEST_F(RoutingThroughExports, AFailedSaveIsApologisedForAndLogged) {
  Group("u1", "你好");
  // The callback returns false for the file whose write is to fail, here the claim record alone.
  // u1 is registered beforehand, so the fault meets the claim and not the registration.
  IniStore::For(DataRoot()).SetWriteFault([](const std::string& file) {
    return file != files::kCompensation;
  });
  Group("u1", "领取补偿", "m6");
  const std::vector<FakeHostCall> calls = Take();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].function, "输出日志");
  EXPECT_NE(calls[0].args[0].find("修仙补偿.ini"), std::string::npos) << calls[0].args[0];
  EXPECT_EQ(calls[1], GroupSend(Framed(kSaveFailedText), "m6"));
  // Without a saved claim nothing is paid; otherwise the player could claim again and be paid
  // twice.
  EXPECT_EQ(Read(files::kCultivation, files::kCultivationSection, "1"), "0");
}

}  // namespace
}  // namespace yx
