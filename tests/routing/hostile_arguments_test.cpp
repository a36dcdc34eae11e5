// Every command that takes an argument, given the arguments a stranger may type: control
// characters around and after an id, a text of a million bytes, -1, 0, a number beyond 64 bits
// and full-width digits. Each answer must be the command's own refusal or result, and no file
// may change but those the command's own success changes; no control character may reach a
// file, but a DEL in a text stored as typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "routing/seeded_plugin.h"

namespace yx {
namespace {

using test::Outcome;

// What an argument amounts to.
enum class Expect {
  kAsId,     // exactly what the clean id does: the same replies and the same files
  kRefused,  // the row's refusal, and no file changes
  kResult,   // a result of its own, changing only files the clean id's run changes
};

struct Row {
  const char* sender;
  const char* word;
  std::string before;  // the argument is before + the id or its hostile form + after
  std::string id;
  std::string after;
  std::string_view refusal;
  Expect around;          // the id with tabs, line breaks or \x01 before it or blanks after it
  Expect broken;          // the id with a control character after it that no trimming removes
  Expect literal;         // a text of a million digits, -1, 0, 99999999999999999999, ２
  Expect zero = literal;  // "0" where it differs from the other literals
  // DEL before or after the id. It is no blank, so no trimming removes it: it names nobody,
  // like a control character after the id, except in a text that is stored as typed.
  Expect del = broken;
};

constexpr std::string_view kNoSuchPlayer =
    "────────────\r\n┃玩家不存在\r\n┃请输入正确的玩家ID\r\n┃例如：查询ID 1\r\n────────────";
constexpr std::string_view kQuerySectNotFound =
    "────────────\r\n┃没有找到该宗门\r\n┃请确认是否输入正确\r\n────────────\r\n┃例如：查询宗门 "
    "1\r\n────────────";
constexpr std::string_view kJoinSectNotFound =
    "────────────\r\n┃没有找到该宗门\r\n┃请确认是否输入正确\r\n────────────\r\n┃指令：加入宗门ID "
    "XXX\r\n────────────";
constexpr std::string_view kNoSuchApplicant = "────────────\r\n┃没有这个人哦\r\n────────────";
constexpr std::string_view kNotMultipleOfTen =
    "────────────\r\n┃供奉失败\r\n┃供奉数量必须是10的倍数\r\n────────────";
constexpr std::string_view kNameNotChinese =
    "─────────────\r\n┃宗门名称只能是汉字\r\n─────────────";
constexpr std::string_view kDescriptionForbidden =
    "─────────────\r\n┃宗门简介含有不允许的字符\r\n─────────────";
constexpr std::string_view kKickTargetNotInSect =
    "───────────\r\n┃该玩家没有在你的宗门\r\n┃指令：踢出宗门成员 XXX\r\n───────────";
constexpr std::string_view kOfficeTargetNotInSect =
    "────────────\r\n┃设置失败\r\n┃该玩家不在你的宗门\r\n────────────";
constexpr std::string_view kTransferTargetNotInSect =
    "────────────\r\n┃转让失败\r\n┃该玩家不在你的宗门\r\n────────────";
constexpr std::string_view kNoDuelTarget =
    "─────────\r\n┃没有这个修仙ID\r\n┃例如：切磋 XXX\r\n─────────";
constexpr std::string_view kWrongGender = "────────────\r\n┃请设置正确的性别\r\n────────────";
constexpr std::string_view kFriendNotFound =
    "────────────\r\n┃玩家不存在\r\n┃请输入正确的ID\r\n┃比如：添加好友 1\r\n────────────";
constexpr std::string_view kNoFriendApplication = "────────────\r\n┃没有该好友申请\r\n────────────";
constexpr std::string_view kNoSuchFriend =
    "────────────\r\n┃删除失败\r\n┃你没有该好友\r\n────────────";
constexpr std::string_view kNoNamePending = "───────────\r\n┃该宗门没有名称待审核\r\n───────────";
constexpr std::string_view kNoDescriptionPending =
    "───────────\r\n┃该宗门没有简介待审核\r\n───────────";
constexpr std::string_view kGrantCultivationFormat =
    "──────────────\r\n┃格式：赐修为 ID:数量\r\n──────────────";
constexpr std::string_view kGrantStonesFormat =
    "──────────────\r\n┃格式：赐灵石 ID:数量\r\n──────────────";

using E = Expect;

// Who sends what in the seeded folder (routing/seeded_plugin.h): each clean id succeeds.
const Row kRows[] = {
    {"u2", "查询修仙者", "", "3", "", kNoSuchPlayer, E::kAsId, E::kRefused, E::kRefused},
    {"u2", "查询宗门", "", "1", "", kQuerySectNotFound, E::kRefused, E::kRefused, E::kRefused},
    {"u5", "加入宗门", "", "1", "", kJoinSectNotFound, E::kRefused, E::kRefused, E::kRefused},
    {"u2", "同意宗门成员", "", "4", "", kNoSuchApplicant, E::kAsId, E::kRefused, E::kRefused},
    {"u2", "拒绝宗门成员", "", "4", "", kNoSuchApplicant, E::kAsId, E::kRefused, E::kRefused},
    {"u3", "供奉宗门", "", "100", "", kNotMultipleOfTen, E::kRefused, E::kRefused, E::kRefused,
     E::kResult},
    {"u2", "设置宗门名称", "", "紫霄", "", kNameNotChinese, E::kRefused, E::kRefused, E::kRefused},
    // A description is stored as typed, DEL included; only what would split a line is refused.
    {"u2", "设置宗门简介", "", "仙门", "", kDescriptionForbidden, E::kRefused, E::kRefused,
     E::kResult, E::kResult, E::kResult},
    {"u2", "踢出宗门成员", "", "3", "", kKickTargetNotInSect, E::kAsId, E::kRefused, E::kRefused},
    {"u2", "设置副宗", "", "3", "", kOfficeTargetNotInSect, E::kAsId, E::kRefused, E::kRefused},
    {"u6", "取消副宗", "", "7", "", kOfficeTargetNotInSect, E::kAsId, E::kRefused, E::kRefused},
    {"u2", "转让宗门", "", "3", "", kTransferTargetNotInSect, E::kAsId, E::kRefused, E::kRefused},
    {"u2", "切磋", "", "3", "", kNoDuelTarget, E::kAsId, E::kRefused, E::kRefused},
    // Only a text beginning with 男 or 女 sets the gender, whatever follows.
    {"u5", "设置性别", "", "男", "", kWrongGender, E::kResult, E::kResult, E::kRefused},
    {"u3", "添加好友", "", "4", "", kFriendNotFound, E::kAsId, E::kRefused, E::kRefused},
    {"u4", "同意好友", "", "5", "", kNoFriendApplication, E::kAsId, E::kRefused, E::kRefused},
    {"u4", "拒绝好友", "", "5", "", kNoFriendApplication, E::kAsId, E::kRefused, E::kRefused},
    {"u4", "删除好友", "", "6", "", kNoSuchFriend, E::kAsId, E::kRefused, E::kRefused},
    // A grant's target is not checked: any number that names a storable key gets an entry.
    {"boss", "赐修为", "", "3", ":100", kGrantCultivationFormat, E::kAsId, E::kRefused, E::kResult},
    {"boss", "赐灵石", "", "3", ":100", kGrantStonesFormat, E::kAsId, E::kRefused, E::kResult},
    // The amount is read by its leading blanks, sign and digits, like any stored number.
    {"boss", "同舟共济", "", "100", "", "", E::kResult, E::kResult, E::kResult},
    {"boss", "宗门名称审核通过", "", "1", "", kNoNamePending, E::kRefused, E::kRefused,
     E::kRefused},
    {"boss", "宗门简介审核通过", "", "2", "", kNoDescriptionPending, E::kRefused, E::kRefused,
     E::kRefused},
};

struct Hostile {
  std::string argument;
  Expect expect;
};

std::vector<Hostile> HostileForms(const Row& row) {
  const std::string& id = row.id;
  std::vector<Hostile> forms;
  for (const std::string& around :
       {"\t" + id, id + "\t", "\n" + id, "\r\n" + id, "\x01" + id, id + "\t\v"}) {
    forms.push_back({around, row.around});
  }
  for (const std::string& broken :
       {id + "\n", id + "\r", id + "\x01", "\t" + id + "\x01", id + "\t" + id}) {
    forms.push_back({broken, row.broken});
  }
  for (const std::string& del : {"\x7F" + id, id + "\x7F"}) forms.push_back({del, row.del});
  for (const std::string& literal : {std::string(1000000, '8'), std::string("-1"),
                                     std::string("99999999999999999999"), std::string("２")}) {
    forms.push_back({literal, row.literal});
  }
  forms.push_back({"0", row.zero});
  return forms;
}

// A control character in the file's bytes (DEL too, unless the command stores it as typed).
bool HoldsControlCharacter(std::string_view bytes, bool delAsTyped) {
  return std::any_of(bytes.begin(), bytes.end(), [delAsTyped](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\r' && c != '\n') || (byte == 0x7F && !delAsTyped);
  });
}

class HostileArguments : public test::SeededPlugin {};

TEST_F(HostileArguments, EachCommandAnswersWithItsOwnRefusalOrResult) {
  for (const Row& row : kRows) {
    const std::string command = std::string(row.word) + row.before;
    const Outcome clean = Send(row.sender, command + row.id + row.after);
    ASSERT_FALSE(clean.replies.empty()) << row.word;
    EXPECT_NE(clean.replies.back(), row.refusal) << row.word;
    for (const Hostile& hostile : HostileForms(row)) {
      SCOPED_TRACE(std::string(row.word) + " " +
                   testing::PrintToString(hostile.argument.substr(0, 40)));
      const Outcome outcome = Send(row.sender, command + hostile.argument + row.after);
      EXPECT_TRUE(outcome.logs.empty());
      switch (hostile.expect) {
        case Expect::kAsId:
          EXPECT_EQ(outcome.replies, clean.replies);
          EXPECT_EQ(outcome.changed, clean.changed);
          EXPECT_TRUE(outcome.files == clean.files);
          break;
        case Expect::kRefused:
          EXPECT_EQ(outcome.replies, std::vector<std::string>{std::string(row.refusal)});
          EXPECT_EQ(outcome.changed, std::vector<std::string>{});
          break;
        case Expect::kResult:
          EXPECT_LE(outcome.replies.size(), clean.replies.size());
          for (const std::string& name : outcome.changed) {
            EXPECT_NE(std::find(clean.changed.begin(), clean.changed.end(), name),
                      clean.changed.end())
                << name;
          }
          break;
      }
      for (const std::string& name : outcome.changed) {
        EXPECT_FALSE(HoldsControlCharacter(outcome.files.at(name), row.del == Expect::kResult))
            << name;
      }
    }
  }
}

}  // namespace
}  // namespace yx
