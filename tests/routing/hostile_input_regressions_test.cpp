// Faults that hostile input and extreme stored values once caused, each a row played through
// the exports on the seeded folder (routing/seeded_plugin.h): a PlayerId typed with control
// characters around it, counters at the end of their range, cooldown stamps and a prize pool at
// the 64-bit limits, and sender ids that are not GBK.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "routing/seeded_plugin.h"
#include "sect/sect_files.h"
#include "social/backpack.h"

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

Edit SectCount(std::string count) {
  return {files::kSectInfo, "宗门数", "当前宗门数", std::move(count)};
}
Edit PlayerCount(std::string count) {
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
    {"sect count below zero",
     {GroupMessage("u5", "创建宗门")},
     {SectCount("-1")},
     {kNoSectNumber},
     false,
     {SectCountLog("-1")}},
    {"player count at 2^53",
     {GroupMessage("n1", "菜单")},
     {PlayerCount("9007199254740992")},
     {},
     false,
     {PlayerCountLog("9007199254740992")}},
    {"player count at the 64-bit top",
     {GroupMessage("n1", "菜单"), GroupMessage("n2", "菜单")},
     {PlayerCount(kMax)},
     {},
     false,
     {PlayerCountLog(kMax), PlayerCountLog(kMax)}},
    {"player count reaching 2^53 gives its last number once",
     {GroupMessage("n1", "菜单"), GroupMessage("n2", "菜单")},
     {PlayerCount("9007199254740991")},
     {kMenu},
     false,
     {PlayerCountLog("9007199254740992")},
     std::nullopt,
     {{std::string(files::kIds), "n1=9007199254740992"},
      {std::string(files::kIds), "当前ID数=9007199254740992"}}},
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
