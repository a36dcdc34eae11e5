// The command table's shape: its rows are the game's commands in the game's order, no text can
// match two rows, and matching finds the word and the argument.
#include "routing/command_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "routing/normalise.h"

namespace yx {
namespace {

// A row of the expected table. The number is used only in failure messages; a command with a
// single word leaves the second one empty.
struct GameCommand {
  int number;
  std::array<std::string_view, 2> words;
  Match match;
};

// Every command of the game, in the order the router checks them.
constexpr GameCommand kGameCommands[] = {
    {1, {"修炼", "/修炼"}, Match::kExact},
    {2, {"开采", "/开采"}, Match::kExact},
    {3, {"修仙个人信息", "/修仙个人信息"}, Match::kExact},
    {4, {"修仙签到", "/修仙签到"}, Match::kExact},
    {5, {"开始闭关"}, Match::kExact},
    {6, {"结束闭关"}, Match::kExact},
    {7, {"确认开始闭关", "/确认开始闭关"}, Match::kExact},
    {8, {"确认结束闭关", "/确认结束闭关"}, Match::kExact},
    {9, {"突破", "/突破"}, Match::kExact},
    {10, {"选择无限练气", "无限练气"}, Match::kExact},
    {11, {"选择正常练气", "正常练气"}, Match::kExact},
    {12, {"确认选择无限练气"}, Match::kExact},
    {13, {"确认选择正常练气"}, Match::kExact},
    {14, {"查询修仙者", "查询ID"}, Match::kPrefix},
    {15, {"渡劫"}, Match::kExact},
    {16, {"选择羽化升仙"}, Match::kExact},
    {17, {"选择坠入魔道"}, Match::kExact},
    {18, {"确认选择羽化升仙"}, Match::kExact},
    {19, {"确认选择坠入魔道"}, Match::kExact},
    {20, {"一键突破"}, Match::kExact},
    {21, {"我的宗门"}, Match::kExact},
    {22, {"查询宗门"}, Match::kPrefix},
    {23, {"创建宗门"}, Match::kExact},
    {24, {"加入宗门ID", "加入宗门"}, Match::kPrefix},
    {25, {"撤回加入宗门申请", "撤销加入宗门申请"}, Match::kExact},
    {26, {"宗门审核"}, Match::kExact},
    {27, {"同意宗门成员"}, Match::kPrefix},
    {28, {"拒绝宗门成员"}, Match::kPrefix},
    {29, {"宗门签到"}, Match::kExact},
    {30, {"前往宗门洞府"}, Match::kExact},
    {31, {"宗门升级"}, Match::kExact},
    {32, {"供奉宗门"}, Match::kPrefix},
    {33, {"宗门管理"}, Match::kExact},
    {34, {"设置宗门无需审核"}, Match::kExact},
    {35, {"设置宗门需要审核"}, Match::kExact},
    {36, {"宗门列表"}, Match::kExact},
    {37, {"设置宗门名称"}, Match::kPrefix},
    {38, {"设置宗门简介"}, Match::kPrefix},
    {39, {"退出宗门"}, Match::kExact},
    {40, {"确认退出宗门"}, Match::kExact},
    {41, {"踢出宗门成员"}, Match::kPrefix},
    {42, {"设置副宗"}, Match::kPrefix},
    {43, {"取消副宗"}, Match::kPrefix},
    {44, {"转让宗门"}, Match::kPrefix},
    {45, {"宗门成员列表", "宗门成员"}, Match::kExact},
    {46, {"藏宝阁单抽"}, Match::kExact},
    {47, {"藏宝阁十连"}, Match::kExact},
    {48, {"藏宝阁百连"}, Match::kExact},
    {49, {"切磋"}, Match::kPrefix},
    {50, {"修仙者人数", "查看修仙者人数"}, Match::kExact},
    {51, {"菜单"}, Match::kExact},
    {52, {"排行榜"}, Match::kExact},
    {53, {"设置性别"}, Match::kPrefix},
    {54, {"修为榜"}, Match::kExact},
    {55, {"灵石榜"}, Match::kExact},
    {56, {"我的背包"}, Match::kExact},
    {57, {"我的好友"}, Match::kExact},
    {58, {"添加好友"}, Match::kPrefix},
    {59, {"好友申请", "好友申请列表"}, Match::kExact},
    {60, {"同意好友"}, Match::kPrefix},
    {61, {"拒绝好友"}, Match::kPrefix},
    {62, {"删除好友"}, Match::kPrefix},
    {63, {"赐修为"}, Match::kPrefix},
    {64, {"赐灵石"}, Match::kPrefix},
    {65, {"同舟共济"}, Match::kPrefix},
    {66, {"宗门名称审核"}, Match::kExact},
    {67, {"宗门简介审核"}, Match::kExact},
    {68, {"宗门名称审核通过"}, Match::kPrefix},
    {69, {"宗门简介审核通过"}, Match::kPrefix},
    {70, {"修仙公告"}, Match::kExact},
    {71, {"修仙菜单"}, Match::kExact},
    {72, {"宗门菜单"}, Match::kExact},
    {73, {"领取补偿"}, Match::kExact},
};

// Compares position as well as content, so a moved, added, dropped or reworded row fails. A change
// to the command set has to be made in kGameCommands too.
TEST(CommandTable, RowsAreTheGameCommandsInTheGameOrder) {
  const auto table = CommandTable();
  // Must stop the test on a mismatch, because the loop uses one index for both tables.
  ASSERT_EQ(table.size(), std::size(kGameCommands));
  for (size_t i = 0; i < table.size(); ++i) {
    const GameCommand& command = kGameCommands[i];
    EXPECT_EQ(table[i].words, command.words) << "entry " << command.number;
    EXPECT_EQ(table[i].match, command.match) << "entry " << command.number;
    EXPECT_NE(table[i].action, nullptr) << "entry " << command.number;
  }
}

// Goes through FindCommand rather than the table, so it shows that these words are reachable as
// typed.
TEST(CommandTable, RouterRowsArePresent) {
  for (std::string_view word : {"菜单", "排行榜", "修仙公告", "修仙菜单", "宗门菜单", "领取补偿"}) {
    const auto match = FindCommand(word);
    ASSERT_TRUE(match.has_value()) << word;
    EXPECT_EQ(match->word, word);
  }
}

// A text matches two rows only when one row's word equals, or (for a prefix row) begins,
// another row's word.
bool CanMatchBoth(const CommandRow& a, std::string_view wordA, const CommandRow& b,
                  std::string_view wordB) {
  // Two exact rows clash only on the same word. With a prefix row the shorter word is enough: were
  // "宗门名称审核" a prefix row, the text "宗门名称审核通过5" would match it as well as the row for "宗门名称审核通过".
  // As an exact row it does not, which is why the two can live side by side.
  if (a.match == Match::kExact && b.match == Match::kExact) return wordA == wordB;
  if (b.match == Match::kPrefix && wordA.starts_with(wordB)) return true;
  if (a.match == Match::kPrefix && wordB.starts_with(wordA)) return true;
  return false;
}

// With no text matching two rows, which row answers does not depend on the table's order. A new
// prefix word that begins another row's word breaks this.
TEST(CommandTable, NoTextMatchesTwoRows) {
  const auto table = CommandTable();
  for (size_t i = 0; i < table.size(); ++i) {
    for (size_t j = 0; j < table.size(); ++j) {
      for (std::string_view wordA : table[i].words) {
        for (std::string_view wordB : table[j].words) {
          // An empty second word would begin every text, so it is skipped. Words of the same row
          // may overlap, as "加入宗门" begins "加入宗门ID", because both lead to the same action.
          if (wordA.empty() || wordB.empty() || (i == j)) continue;
          EXPECT_FALSE(CanMatchBoth(table[i], wordA, table[j], wordB)) << wordA << " / " << wordB;
        }
      }
    }
  }
}

TEST(FindCommand, ExactRowsMatchOnlyTheWholeText) {
  EXPECT_TRUE(FindCommand("菜单"));
  EXPECT_FALSE(FindCommand("菜单1"));
  EXPECT_FALSE(FindCommand("/菜单"));  // only rows that list a "/" form have one
  EXPECT_FALSE(FindCommand("我的菜单"));
  EXPECT_FALSE(FindCommand(""));
}

// Tries each word of each prefix row with several arguments, among them none at all: a bare prefix
// word still matches and hands over an empty argument. Further colons and a leading tab arrive
// untouched, since splitting is left to the command.
TEST(FindCommand, PrefixRowsHandTheRestAsArgument) {
  for (const CommandRow& row : CommandTable()) {
    if (row.match != Match::kPrefix) continue;
    for (std::string_view rowWord : row.words) {
      if (rowWord.empty()) continue;
      const std::string word(rowWord);
      for (const std::string argument : {"", "12", "12:5000:7", "\t3"}) {
        // Where a row's words overlap, the longer must win: "加入宗门ID12" has to give the word
        // "加入宗门ID" and the argument "12", not "加入宗门" with "ID12".
        const auto match = FindCommand(word + argument);
        ASSERT_TRUE(match.has_value()) << word << argument;
        // Compares addresses, so FindCommand must point into the same table that CommandTable
        // returns, not at a copy of the row.
        EXPECT_EQ(match->row, &row);
        EXPECT_EQ(match->word, word);
        EXPECT_EQ(match->argument, argument);
      }
    }
  }
}

// Spaces go wherever they stand, inside the text too, so " 切磋  12 " becomes "切磋12", which a prefix
// row can then split into word and argument. Tabs and line breaks stay, so "修\t炼" does not turn
// into the command "修炼".
TEST(NormaliseCommandText, RemovesAsciiAndFullWidthSpacesOnly) {
  struct Case {
    std::string_view text;
    std::string_view normalised;
  };
  const Case cases[] = {
      {"修 炼", "修炼"},
      {"修　炼", "修炼"},
      {" 切磋  12 ", "切磋12"},
      {"　　菜单　", "菜单"},
      {"修\t炼", "修\t炼"},
      {"修\r\n炼", "修\r\n炼"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormaliseCommandText(c.text), c.normalised) << c.text;
}

}  // namespace
}  // namespace yx
