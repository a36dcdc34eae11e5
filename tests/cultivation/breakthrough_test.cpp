/*
 * Checks the single breakthrough and the choice of path that has to come before it. The tests
 * write a player's path, realm index and points through the fixture, send the command, compare the
 * whole reply and read the stored values back. Where chance decides, the thread's generator is
 * seeded just before the command, so the roll is known. For refusals, a snapshot taken after the
 * set-up must still match afterwards.
 */
#include "cultivation/breakthrough.h"

#include <gtest/gtest.h>

#include <string>

#include "breakthrough_refusals.h"
#include "cultivation/path_choice.h"
#include "cultivation/path_prompt.h"
#include "cultivation_fixture.h"
#include "world/player_files.h"

namespace yx::test {
namespace {

const std::string kAlreadyChosen =
    "────────────\r\n┃你已选择修炼方向\r\n┃不能再次选择\r\n────────────";

std::string Succeeded(const std::string& realm) {
  return "────────────\r\nID："
         "1"
         "\r\n────────────\r\n┃突破成功\r\n┃当前境界：" +
         realm + "\r\n────────────";
}
// The minus sign is part of the text, so `lost` is the bare amount: "100" shows as 修为-100.
std::string Failed(const std::string& lost, const std::string& realm) {
  return "────────────\r\nID："
         "1"
         "\r\n────────────\r\n┃突破失败\r\n┃修为-" +
         lost + "\r\n┃当前境界：" + realm + "\r\n────────────";
}
std::string UnlimitedSucceeded(const std::string& layer) {
  return "────────────\r\nID："
         "1"
         "\r\n────────────\r\n┃突破成功\r\n┃当前境界：练气" +
         layer + "层\r\n────────────";
}
std::string UnlimitedFailed(const std::string& layer) {
  return "────────────\r\nID："
         "1"
         "\r\n────────────\r\n┃突破失败\r\n┃修为-300\r\n┃当前境界：练气" +
         layer + "层\r\n────────────";
}

class BreakthroughTest : public CultivationTest {
 protected:
  std::string Attempt() {
    return Run([](Store& s) { return Breakthrough(s, "1", ""); });
  }
};

// The points are plentiful, so only the missing path can cause this refusal.
TEST_F(BreakthroughTest, WithoutAPathOnlyThePromptIsAnswered) {
  SetCultivation("1", "100000");
  const auto before = Snapshot();
  EXPECT_EQ(Attempt(), kPathPrompt);
  EXPECT_EQ(PathPrompt(), kPathPrompt);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(BreakthroughTest, PathIsChosenOnceAndForAll) {
  using Command = std::string (*)(Store&, const std::string&, const std::string&);
  // Each case has its own player, because a choice is final and the second case needs someone who
  // has not chosen yet.
  struct Case {
    Command ask;
    Command choose;
    std::string confirmPrompt;
    std::string chosenReply;
    const char* path;
    const char* realm;
    std::string player;
  };
  const Case cases[] = {
      {AskNormalPath, ChooseNormalPath,
       "────────────\r\n★命运的抉择★\r\n────────────\r\n┃请确认选择【正常练气】\r\n┃选择后将无法反"
       "悔\r\n────────────\r\n┃指令【确认选择正常练气】\r\n────────────",
       "────────────\r\n┃成功选择正常练气\r\n────────────", "正常练气", "0", "1"},
      {AskUnlimitedPath, ChooseUnlimitedPath,
       "────────────\r\n★命运的抉择★\r\n────────────\r\n┃请确认选择【无限练气】\r\n┃选择后将无法反"
       "悔\r\n────────────\r\n┃指令【确认选择无限练气】\r\n────────────",
       "────────────\r\n┃成功选择无限练气\r\n────────────", "无限练气", "1000", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string& player = c.player;
    EXPECT_EQ(Run([&](Store& s) { return c.ask(s, player, ""); }), c.confirmPrompt);
    // Asking only shows the confirmation text; the choice is not marked as made until the
    // confirming command.
    EXPECT_EQ(Get(files::kPathChoice, player, "已选择"), "");
    EXPECT_EQ(Run([&](Store& s) { return c.choose(s, player, ""); }), c.chosenReply);
    EXPECT_EQ(Get(files::kPathChoice, player, "已选择"), "真");
    EXPECT_EQ(Get(files::kPathChoice, player, "修炼方向"), c.path);
    // The choice also sets the starting index: 0 on the normal path, 1000 on the unlimited one,
    // where 1000 stands for layer 0.
    EXPECT_EQ(Realm(player), c.realm);

    const auto before = Snapshot();
    // Both paths are tried again, so neither repeating the choice nor switching to the other path
    // gets through.
    for (const Case& again : cases) {
      EXPECT_EQ(Run([&](Store& s) { return again.ask(s, player, ""); }), kAlreadyChosen);
      EXPECT_EQ(Run([&](Store& s) { return again.choose(s, player, ""); }), kAlreadyChosen);
    }
    EXPECT_EQ(Snapshot(), before);
  }
}

// Rolls 1 and 100 are the two ends of the range, so success at both shows that the roll does not
// matter here.
TEST_F(BreakthroughTest, FirstStepAlwaysSucceedsAndSpendsNothing) {
  Run([](Store& s) { return ChooseNormalPath(s, "1", ""); });
  SetCultivation("1", "500");
  for (int32_t roll : {1, 100}) {
    // The pass before raised the realm to 1, so it goes back to 0 for the next roll.
    Set(files::kRealm, files::kRealmSection, "1", "0");
    ForceRoll(roll);
    EXPECT_EQ(Attempt(), Succeeded("练气初期"));
    EXPECT_EQ(Realm("1"), "1");
    EXPECT_EQ(Cultivation("1"), "500");
  }
}

// The forced roll against the step's rate: at the rate it succeeds and spends nothing, one above
// it fails and costs the penalty. 大乘巅峰 (40) attempts 渡劫期1重 at 60 with penalty 100; an
// unlimited layer succeeds at 60 and costs 300.
TEST_F(BreakthroughTest, ForcedRollDecidesAgainstTheStepRate) {
  struct Case {
    const char* path;
    const char* realm;
    const char* points;
    int32_t roll;
    std::string reply;
    const char* realmAfter;
    const char* pointsAfter;
  };
  const Case cases[] = {
      {"正常练气", "40", "165000", 60, Succeeded("渡劫期1重"), "41", "165000"},
      {"正常练气", "40", "165000", 61, Failed("100", "大乘巅峰"), "40", "164900"},
      {"无限练气", "1000", "3000", 60, UnlimitedSucceeded("1"), "1001", "3000"},
      {"无限练气", "1000", "3000", 61, UnlimitedFailed("0"), "1000", "2700"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " roll " + std::to_string(c.roll));
    SetPlayer("1", c.path, c.realm, c.points);
    // Must come directly before the attempt, since any other draw from the thread's generator in
    // between would use up the forced roll.
    ForceRoll(c.roll);
    EXPECT_EQ(Attempt(), c.reply);
    EXPECT_EQ(Realm("1"), c.realmAfter);
    EXPECT_EQ(Cultivation("1"), c.pointsAfter);
  }
}

TEST_F(BreakthroughTest, RefusalsRollNothingAndWriteNothing) {
  struct Case {
    const char* path;
    const char* realm;
    const char* points;
    std::string reply;
  };
  // The shortfall is the cost less the balance: 165000 - (-5) = 165005 for index 40, and (1005 -
  // 999) x 3000 = 18000 for unlimited layer 5. Index 45 is refused as in tribulation even on the
  // unlimited path.
  const Case cases[] = {
      {"正常练气", "0", "499", Shortfall("1")},
      {"正常练气", "40", "-5", Shortfall("165005")},
      {"无限练气", "1000", "2999", Shortfall("1")},
      {"无限练气", "1005", "0", Shortfall("18000")},
      {"正常练气", "41", "999999", kInTribulation},
      {"正常练气", "52", "999999", kInTribulation},
      {"无限练气", "45", "999999", kInTribulation},
      {"正常练气", "155", "999999999", kImmortalSummit},
      {"正常练气", "199", "999999999", kImmortalSummit},
      {"正常练气", "302", "999999999", kDemonSummit},
      {"正常练气", "4000", "999999999", kDemonSummit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.realm);
    SetPlayer("1", c.path, c.realm, c.points);
    Random::ThisThread().Seed(7);
    const auto before = Snapshot();
    EXPECT_EQ(Attempt(), c.reply);
    EXPECT_EQ(Snapshot(), before);
    // A draw would have moved the state on from the seed, so an unchanged 7 shows that no roll was
    // made.
    EXPECT_EQ(Random::ThisThread().state(), 7u);
  }
}

// An index under 0 is still attempted rather than refused: the reply is a failure that costs 0
// points and names no realm, and the stored values stay as they were.
TEST_F(BreakthroughTest, IndexBelowTheLadderShowsAnEmptyName) {
  SetPlayer("1", "正常练气", "-3", "100");
  EXPECT_EQ(Attempt(), Failed("0", ""));
  EXPECT_EQ(Realm("1"), "-3");
  EXPECT_EQ(Cultivation("1"), "100");
}

}  // namespace
}  // namespace yx::test
