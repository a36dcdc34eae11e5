// Faults that hostile input, hand edits and extreme stored values once caused, each a row played
// through the exports on the seeded folder (routing/seeded_plugin.h): a PlayerId typed with
// control characters around it, counters at the end of their range or behind the numbers in
// use, cooldown stamps and a prize pool at the 64-bit limits, sender ids that are not GBK, and
// what the game's own replies tell a player or the master to type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "routing/seeded_plugin.h"
#include "world/backpack.h"
#include "world/player_files.h"
#include "world/registry_files.h"
#include "world/sect_files.h"

namespace yx {
namespace {

using test::Delivery;
using test::Edit;
using test::GroupMessage;
using test::Outcome;

const std::string kMin = std::to_string(std::numeric_limits<int64_t>::min());
const std::string kMax = std::to_string(std::numeric_limits<int64_t>::max());

const std::string kMenu = "─────────\r\n┃修仙菜单\r\n┃宗门菜单\r\n─────────";
const std::string kSelfFriend = "────────────\r\n┃不能添加自己为好友\r\n────────────";
const std::string kNoFriendApplication = "────────────\r\n┃没有该好友申请\r\n────────────";
const std::string kApplied = "────────────\r\n┃发送好友申请成功\r\n────────────";
const std::string kApproved = "────────────\r\n┃同意好友成功\r\n────────────";
const std::string kDeleted = "────────────\r\n┃好友删除成功\r\n────────────";
const std::string kSelfDuel = "─────────\r\n┃不能切磋自己\r\n─────────";
const std::string kFounded = "────────────\r\n┃宗门创建成功\r\n┃消耗300000灵石\r\n────────────";
const std::string kNoSectNumber =
    "────────────\r\n┃宗门创建失败\r\n┃宗门数量已达上限\r\n────────────";
const std::string kCoolingHead = "────────────\r\n┃当前还在冷却中\r\n┃还有";
const std::string kCoolingTail = "秒\r\n────────────";

std::string SectCountLog(std::string_view count) {
  return "云岫问道录：宗门信息.ini 的当前宗门数为“" + std::string(count) +
         "”，给不出不重复的新宗门ID，宗门未创建";
}
std::string PlayerCountLog(std::string_view count) {
  return "云岫问道录：修仙ID.ini 的当前ID数为“" + std::string(count) +
         "”，给不出不重复的新玩家ID，新玩家的消息未处理";
}
// The seed's PlayerIds go up to 7 and its SectIds to 2.
const std::string kPlayerCountBehindLog =
    "云岫问道录：修仙ID.ini 的当前ID数落后于已登记的玩家ID（最大为7），新玩家取得ID 8，"
    "当前ID数已改为8";
const std::string kSectCountBehindLog =
    "云岫问道录：宗门信息.ini 的当前宗门数落后于已有的宗门ID（最大为2），新宗门取得ID 3，"
    "当前宗门数已改为3";
std::string FarBeyondLog(std::string_view count) {
  return "云岫问道录：修仙ID.ini 的当前ID数为“" + std::string(count) +
         "”，其中超过500000个玩家ID没有灵石记录，远超已有的玩家，同舟共济未发放";
}
const std::string kFarBeyond =
    "──────────────\r\n┃发放失败\r\n┃当前ID数远超已有的玩家\r\n┃请先修正修仙ID.ini\r\n"
    "──────────────";
const std::string kDescriptionRequested =
    "──────────────\r\n┃申请成功\r\n┃请等待审核\r\n──────────────";

// No count removes the line.
Edit SectCount(std::optional<std::string> count) {
  return {files::kSectInfo, "宗门数", "当前宗门数", std::move(count)};
}
Edit PlayerCount(std::optional<std::string> count) {
  return {files::kIds, "当前ID数", "当前ID数", std::move(count)};
}

Delivery Raw(std::string sender, std::string_view text) {
  return {Delivery::kGroup, std::move(sender), platform::Utf8ToGbk(text)};
}

struct Case {
  const char* name;
  std::vector<Delivery> deliveries;
  std::vector<Edit> edits = {};
  // The group's replies in order: whole texts, or their beginnings when `beginnings`.
  std::vector<std::string> replies = {};
  bool beginnings = false;
  std::vector<std::string> logs = {};
  // Exactly the files that change, when given.
  std::optional<std::vector<std::string>> changed = std::vector<std::string>{};
  // Lines ("key=value", UTF-8) that the named files hold afterwards.
  std::vector<std::pair<std::string, std::string>> lines = {};
  uint32_t randomState = 1;
};

// A new sender after the player counter was lowered, removed, emptied, made no number or
// taken below 0 by hand: he gets the number above the highest in use, never player 1's (whose
// entries stay as they are), and the operator is told once.
Case PlayerCountBehind(const char* name, std::optional<std::string> count) {
  return {name,
          {GroupMessage("n1", "菜单"), GroupMessage("n2", "菜单")},
          {PlayerCount(std::move(count))},
          {kMenu, kMenu},
          false,
          {kPlayerCountBehindLog},
          std::vector<std::string>{"修仙ID.ini", "玩家修为.ini", "玩家灵石.ini"},
          {{std::string(files::kIds), "n1=8"},
           {std::string(files::kIds), "n2=9"},
           {std::string(files::kIds), "当前ID数=9"},
           {std::string(files::kCultivation), "1=100000"},
           {std::string(files::kCultivation), "8=0"},
           {std::string(files::kStones), "1=1000000"}}};
}

// 创建宗门 after the sect count was lowered, removed or taken below 0 by hand founds sect 3,
// never sect 1 or 2 again.
Case SectCountBehind(const char* name, std::optional<std::string> count) {
  return {name,
          {GroupMessage("u5", "创建宗门")},
          {SectCount(std::move(count))},
          {kFounded},
          false,
          {kSectCountBehindLog},
          std::nullopt,
          {{std::string(files::kSectInfo), "当前宗门数=3"},
           {std::string(files::kSectInfo), "宗主ID=2"},
           {std::string(files::kSectInfo), "宗主ID=5"},
           {std::string(files::kSectMembers), "宗门成员=|2|3|"},
           {std::string(files::kSectMembers), "宗门成员=|5|"},
           {std::string(files::kPlayerSect), "5=3"}}};
}

const int64_t kNow = SecondsSinceEpoch(test::kCaseTime);
// A stamp far ahead waits until it: 299 s after it for practice, 1800 s for the cave.
const std::string kPracticeWait = std::to_string(std::numeric_limits<int64_t>::max() - kNow + 299);
const std::string kCaveWait = std::to_string(std::numeric_limits<int64_t>::max() - (kNow - 1800));

const Case kCases[] = {
    // A PlayerId typed with a tab, a line break or \x01 around it is that player everywhere.
    {"own id with a tab after it",
     {GroupMessage("u4", "添加好友4\t"), GroupMessage("u4", "同意好友4")},
     {},
     {kSelfFriend, kNoFriendApplication}},
    {"own id with a tab before it", {GroupMessage("u4", "添加好友\t4")}, {}, {kSelfFriend}},
    {"own id after \\x01",
     {GroupMessage("u4",
                   "添加好友\x01"
                   "4")},
     {},
     {kSelfFriend}},
    {"duel with oneself after a tab", {GroupMessage("u2", "切磋\t2")}, {}, {kSelfDuel}},
    {"duel with oneself after a line break", {GroupMessage("u2", "切磋\n2")}, {}, {kSelfDuel}},
    {"approval with a tab writes the plain id",
     {GroupMessage("u4", "同意好友\t5"), GroupMessage("u4", "删除好友5")},
     {},
     {kApproved, kDeleted},
     false,
     {},
     std::vector<std::string>{"修仙好友/好友申请.ini", "修仙好友/我的好友.ini"},
     {{"修仙好友/好友申请.ini", "5-4=假"}, {"修仙好友/我的好友.ini", "我的好友=|6|"}}},
    {"application with a tab is keyed by the plain ids",
     {GroupMessage("u3", "添加好友\t5"), GroupMessage("u5", "同意好友3")},
     {},
     {kApplied, kApproved},
     false,
     {},
     std::vector<std::string>{"修仙好友/好友申请.ini", "修仙好友/我的好友.ini"},
     {{"修仙好友/好友申请.ini", "3-5=假"}, {"修仙好友/我的好友.ini", "我的好友=|3|"}}},

    // Counters that would give a number twice refuse, and the operator is told.
    {"sect count at the 32-bit top",
     {GroupMessage("u5", "创建宗门")},
     {SectCount("2147483647")},
     {kNoSectNumber},
     false,
     {SectCountLog("2147483647")}},
    {"sect count reaching the top gives its last number once",
     {GroupMessage("u5", "创建宗门"), GroupMessage("boss", "创建宗门")},
     {SectCount("2147483646")},
     {kFounded, kNoSectNumber},
     false,
     {SectCountLog("2147483647")},
     std::nullopt,
     {{std::string(files::kSectInfo), "当前宗门数=2147483647"},
      {std::string(files::kPlayerSect), "5=2147483647"}}},

    // Counters behind the numbers in use give the next free number, and the operator is told.
    PlayerCountBehind("player count line removed", std::nullopt),
    PlayerCountBehind("player count empty", ""),
    PlayerCountBehind("player count not a number", "1e3"),
    PlayerCountBehind("player count lowered", "2"),
    PlayerCountBehind("player count below zero", "-5"),
    SectCountBehind("sect count line removed", std::nullopt),
    SectCountBehind("sect count lowered", "1"),
    SectCountBehind("sect count below zero", "-1"),

    // A PlayerId is a 32-bit number everywhere: registration stops at 2147483647, which the
    // rankings list like any other number.
    {"player count at the 32-bit top",
     {GroupMessage("n1", "菜单")},
     {PlayerCount("2147483647")},
     {},
     false,
     {PlayerCountLog("2147483647")}},
    {"player count beyond 32 bits",
     {GroupMessage("n1", "菜单"), GroupMessage("n2", "菜单")},
     {PlayerCount("9007199254740991")},
     {},
     false,
     {PlayerCountLog("9007199254740991"), PlayerCountLog("9007199254740991")}},
    {"player count at the 64-bit top",
     {GroupMessage("n1", "菜单"), GroupMessage("n2", "菜单")},
     {PlayerCount(kMax)},
     {},
     false,
     {PlayerCountLog(kMax), PlayerCountLog(kMax)}},
    {"player count reaching the 32-bit top gives its last number once, and he ranks",
     {GroupMessage("n1", "菜单"), GroupMessage("n2", "菜单"),
      GroupMessage("boss", "赐灵石2147483647:999999999"), GroupMessage("u2", "灵石榜")},
     {PlayerCount("2147483646")},
     {kMenu, "──────────────\r\n┃已给ID：2147483647\r\n┃增加了999999999个灵石",
      "━━━━━━━━━━━━━━\r\n┃灵石榜\r\n━━━━━━━━━━━━━━\r\n┃No.1\r\n┃修仙ID：2147483647"
      "\r\n┃灵石：999999999\r\n──────────────\r\n┃No.2\r\n┃修仙ID：1\r\n"},
     true,
     {PlayerCountLog("2147483647")},
     std::nullopt,
     {{std::string(files::kIds), "n1=2147483647"},
      {std::string(files::kIds), "当前ID数=2147483647"}}},
    {"a registered player plays on when no number is left",
     {GroupMessage("u2", "菜单")},
     {PlayerCount(kMax)},
     {kMenu}},
    {"button press by a new user with no number left",
     {{Delivery::kButton, "n1", platform::Utf8ToGbk("领取补偿")}},
     {PlayerCount(kMax)},
     {},
     false,
     {PlayerCountLog(kMax)}},

    // 同舟共济 writes every PlayerId up to the counter, the numbers nobody registered included
    // (8 .. 10 here), and refuses only a counter that would have it write more than 500000
    // numbers without a balance.
    {"grant to all up to a raised counter",
     {GroupMessage("boss", "同舟共济100")},
     {PlayerCount("10")},
     {"已给所有玩家发放100灵石"},
     false,
     {},
     std::vector<std::string>{"玩家灵石.ini"},
     {{std::string(files::kStones), "7=1000100"},
      {std::string(files::kStones), "8=100"},
      {std::string(files::kStones), "9=100"},
      {std::string(files::kStones), "10=100"}}},
    {"grant to all with a counter far beyond the players",
     {GroupMessage("boss", "同舟共济100")},
     {PlayerCount("500008")},
     {kFarBeyond},
     false,
     {FarBeyondLog("500008")}},

    // A sect description is stored and shown as typed, DEL included; a line break is refused.
    {"sect description holding DEL",
     {GroupMessage("u2",
                   "设置宗门简介仙\x7F"
                   "门"),
      GroupMessage("boss", "宗门简介审核通过1")},
     {},
     {kDescriptionRequested, "────────────\r\n┃宗门简介审核通过\r\n────────────"},
     false,
     {},
     std::vector<std::string>{"修仙宗门/宗门信息.ini", "修仙宗门/宗门各项审核.ini"},
     {{std::string(files::kSectInfo),
       "宗门简介=仙\x7F"
       "门"}}},
    {"sect description holding a line break",
     {GroupMessage("u2", "设置宗门简介仙\r\n门")},
     {},
     {"─────────────\r\n┃宗门简介含有不允许的字符\r\n─────────────"}},

    // The master's grants take the full-width colon a Chinese input method types.
    {"grants with a full-width colon",
     {GroupMessage("boss", "赐修为 3：1000"), GroupMessage("boss", "赐灵石3：-500")},
     {},
     {"──────────────\r\n┃已给ID：3\r\n┃增加了1000点修为\r\n──────────────",
      "──────────────\r\n┃已给ID：3\r\n┃扣除了500个灵石\r\n──────────────"},
     false,
     {},
     std::vector<std::string>{"玩家修为.ini", "玩家灵石.ini"},
     {{std::string(files::kCultivation), "3=101000"}, {std::string(files::kStones), "3=999500"}}},
    // Stamps at the ends of the 64-bit range: defined waits, no overflow.
    {"practice stamp at the lowest value has cooled down",
     {GroupMessage("u2", "修炼")},
     {{files::kPracticeCooldown, "修炼CD", "2", kMin}},
     {"───────────\r\nID：2\r\n┃修炼完成"},
     true,
     {},
     std::vector<std::string>{"修炼CD.ini", "玩家修为.ini"}},
    {"practice stamp at the highest value waits until it",
     {GroupMessage("u2", "修炼")},
     {{files::kPracticeCooldown, "修炼CD", "2", kMax}},
     {kCoolingHead + kPracticeWait + kCoolingTail}},
    {"mining stamp at the lowest value has cooled down",
     {GroupMessage("u2", "开采")},
     {{files::kMiningCooldown, "开采CD", "2", kMin}},
     {"───────────\r\nID：2\r\n┃开采完成"},
     true,
     {},
     std::vector<std::string>{"开采CD.ini", "玩家灵石.ini"}},
    {"cave stamp at the highest value",
     {GroupMessage("u3", "前往宗门洞府")},
     {{files::kSectCaveCooldown, "前往宗门洞府CD", "3", kMax}},
     {kCoolingHead + kCaveWait + kCoolingTail}},
    {"cave stamp at the lowest value",
     {GroupMessage("u3", "前往宗门洞府")},
     {{files::kSectCaveCooldown, "前往宗门洞府CD", "3", kMin}},
     {"────────────\r\n┃宗门洞府修炼成功"},
     true,
     {},
     std::nullopt},
    {"duel stamps at both ends",
     {GroupMessage("u2", "切磋3")},
     {{"切磋CD.ini", "切磋时间", "2", kMin}, {"切磋CD.ini", "被切磋时间", "3", kMax}},
     {"──────────────\r\n┃向ID：3发起切磋", "──────────────\r\n┃你的ID：2"},
     true,
     {},
     std::nullopt},

    // A pool at the 64-bit top whose shares add up past it (the generator's state 6 draws
    // them) pays at most the limit, never a negative count.
    {"hundred draws on a pool at the 64-bit top",
     {GroupMessage("u2", "藏宝阁百连")},
     {{"修仙藏宝阁.ini", "总卡池", "总幸运币", kMax}},
     {"━━━━━━━━━━━━━━\r\n┃藏宝阁单抽获得奖励："},
     true,
     {},
     std::nullopt,
     {{std::string(backpack::kFile), "幸运币=" + kMax}},
     6},

    // Sender ids: bytes that are not GBK never make two senders one player; an id that cannot
    // be a key is dropped, one that can is a player.
    {"sender ids differing only in bytes that are not GBK",
     {Raw("\xFF"
          "A",
          "修仙个人信息"),
      Raw("?A", "修仙个人信息")},
     {},
     {"───────────\r\nID：8\r\n", "───────────\r\nID：9\r\n"},
     true,
     {},
     std::nullopt,
     {{std::string(files::kIds),
       "\x7F"
       "FF41=8"},
      {std::string(files::kIds), "?A=9"}}},
    {"sender id holding =", {GroupMessage("u=1", "菜单")}},
    {"sender id beginning with [", {GroupMessage("[u", "菜单")}},
    {"sender id holding [ later",
     {GroupMessage("u[", "菜单")},
     {},
     {kMenu},
     false,
     {},
     std::nullopt,
     {{std::string(files::kIds), "u[=8"}}},
};

bool HoldsLine(const Outcome& outcome, const std::string& file, const std::string& line) {
  auto it = outcome.files.find(file);
  return it != outcome.files.end() &&
         it->second.find(platform::Utf8ToGbk(line) + "\r\n") != std::string::npos;
}

class HostileInputRegressions : public test::SeededPlugin {};

TEST_F(HostileInputRegressions, EachFaultStaysMended) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = Play(c.deliveries, c.edits, c.randomState);
    if (c.beginnings) {
      ASSERT_EQ(outcome.replies.size(), c.replies.size());
      for (size_t i = 0; i < c.replies.size(); ++i) {
        EXPECT_TRUE(outcome.replies[i].starts_with(c.replies[i])) << outcome.replies[i];
        EXPECT_EQ(outcome.replies[i].find("*-"), std::string::npos) << outcome.replies[i];
      }
    } else {
      EXPECT_EQ(outcome.replies, c.replies);
    }
    EXPECT_EQ(outcome.logs, c.logs);
    if (c.changed) {
      EXPECT_EQ(outcome.changed, *c.changed);
    }
    for (const auto& [file, line] : c.lines) {
      EXPECT_TRUE(HoldsLine(outcome, file, line)) << file << ": " << line;
    }
  }
}

// The game's replies tell players to type 查询ID N and 加入宗门ID N: each answers and writes
// exactly as the command it stands for.
TEST_F(HostileInputRegressions, HintedCommandsAnswerAsTheCommandsTheyStandFor) {
  const struct {
    const char* sender;
    const char* hinted;
    const char* command;
  } pairs[] = {
      {"u2", "查询ID", "查询修仙者"},
      {"u5", "加入宗门ID", "加入宗门"},
  };
  for (const auto& pair : pairs) {
    for (const char* argument : {"1", " 2", "9", ""}) {
      SCOPED_TRACE(std::string(pair.hinted) + argument);
      const Outcome hinted = Send(pair.sender, pair.hinted + std::string(argument));
      const Outcome command = Send(pair.sender, pair.command + std::string(argument));
      ASSERT_EQ(hinted.replies.size(), 1u);
      EXPECT_EQ(hinted.replies, command.replies);
      EXPECT_EQ(hinted.changed, command.changed);
      EXPECT_TRUE(hinted.files == command.files);
    }
  }
}

// One-to-one replies go back to exactly the bytes the host named the sender by.
TEST_F(HostileInputRegressions, OneToOneRepliesReachTheSenderAsTheHostNamedHim) {
  for (const std::string& sender :
       {std::string("\xFF"
                    "A"),
        std::string("u\x7F"), std::string("\x81"), std::string("\xB5\xC0")}) {
    SCOPED_TRACE(testing::PrintToString(sender));
    const Outcome outcome = Play({{Delivery::kDirect, sender, platform::Utf8ToGbk("菜单")}});
    ASSERT_EQ(outcome.calls.size(), 1u);
    EXPECT_EQ(outcome.calls[0].function, "发送单聊消息");
    EXPECT_EQ(outcome.calls[0].gbk[0], sender);
    EXPECT_EQ(outcome.direct, std::vector<std::string>{kMenu});
  }
}

}  // namespace
}  // namespace yx
