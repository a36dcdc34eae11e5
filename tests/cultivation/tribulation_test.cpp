/*
 * Checks the tribulation command and the choice of direction that its last step, realm 52,
 * requires. Refusals are compared as text with snapshots around them. Success and failure depend
 * on random draws, so DiceThat looks for a generator state with the wanted outcome and the test
 * seeds the thread's generator with it just before the command. The realm and cultivation left in
 * the store are then checked against the predicted result.
 */
#include "cultivation/tribulation.h"

#include <gtest/gtest.h>

#include <string>

#include "cultivation_fixture.h"
#include "world/player_files.h"

namespace yx::test {
namespace {

const std::string kNoPath = "────────────\r\n┃你还没选择修炼方向呢\r\n────────────";
const std::string kUnlimited =
    "────────────\r\n┃你是无限练气哦~\r\n┃无限练气是不能渡劫的\r\n────────────";
const std::string kRealmTooLow =
    "────────────\r\n┃你的修仙境界还不够，无法渡劫\r\n┃需要达到渡劫期才可渡劫\r\n────────────";
const std::string kAlreadyThrough = "────────────\r\n┃怎么，还想再被雷劈一次\r\n────────────";
const std::string kChooseDirectionFirst =
    "────────────\r\n┃请先选择羽化升仙\r\n┃还是坠入魔道\r\n────────────\r\n┃指令【选择羽化升仙】\r"
    "\n┃指令【选择坠入魔道】\r\n────────────";
const std::string kChoiceRealmTooLow = "────────────\r\n┃选择失败，当前境界不足\r\n────────────";
const std::string kConfirmAscend =
    "─────────────\r\n┃请确认选择羽化升仙\r\n┃指令【确认选择羽化升仙】\r\n─────────────";
const std::string kConfirmFallToDemon =
    "─────────────\r\n┃请确认选择坠入魔道\r\n┃指令【确认选择坠入魔道】\r\n─────────────";
const std::string kChoiceMade = "───────────\r\n┃选择成功，可前往渡劫\r\n───────────";

std::string Shortfall(const std::string& missing) {
  return "────────────\r\nID："
         "1"
         "\r\n────────────\r\n┃你的修为不足，无法渡劫\r\n还需要" +
         missing + "点修为\r\n────────────";
}
std::string Failed(int lost, const std::string& realm) {
  return "────────────\r\nID："
         "1"
         "\r\n────────────\r\n┃渡劫失败\r\n┃修为-" +
         std::to_string(lost) + "\r\n┃当前境界：" + realm + "\r\n────────────";
}
std::string Succeeded(const std::string& realm) {
  return "────────────\r\nID："
         "1"
         "\r\n────────────\r\n┃恭喜，渡劫成功\r\n┃当前境界：" +
         realm + "\r\n────────────";
}
std::string AlreadyChose(const std::string& direction) {
  return "────────────\r\n┃你已选择【" + direction + "】\r\n┃无法再次选择\r\n────────────";
}

// A state whose two dice succeed or fail the tribulation; for a failure also the loss it draws
// from `leastLost` .. 300.
struct Dice {
  uint32_t state;
  int lost;
};
// Repeats the draws the command is expected to make: two dice from 1 to 100, then the loss. The
// first die wins ties, so 50 against 50 succeeds. If the command's draws change in number, order
// or range, this function has to change with them.
Dice DiceThat(bool succeed, int leastLost) {
  const uint32_t state = StateWhere([=](Random& r) {
    // The first die is drawn in a statement of its own because C++ does not fix which operand of
    // >= is evaluated first.
    const int first = r.InRange(1, 100);
    return (first >= r.InRange(1, 100)) == succeed;
  });
  // A fresh generator replays the state that was found; the two dice are drawn and dropped so that
  // the next draw is the loss.
  Random random;
  random.Seed(state);
  random.InRange(1, 100);
  random.InRange(1, 100);
  return {state, random.InRange(leastLost, 300)};
}

class TribulationTest : public CultivationTest {
 protected:
  std::string Tribulate() {
    return Run([](Store& s) { return Tribulation(s, "1", ""); });
  }
  // Writes the flag and the direction together, the same two entries that a successful choice
  // leaves behind.
  void SetDirection(const char* direction) {
    Set(files::kAscensionChoice, "1", "已选择", "真");
    Set(files::kAscensionChoice, "1", "渡劫方向", direction);
  }
};

TEST_F(TribulationTest, RefusalsInTheirOrderWriteNothing) {
  struct Case {
    const char* path;  // nullptr: no path chosen
    const char* realm;
    const char* points;
    std::string reply;
  };
  // Points of 999999 keep a shortage from being the reason in the earlier rows. Realm 52 with 0
  // points is asked for a direction, so that check comes before the one for points. In the last
  // row realm 41 needs 170000, so 169999 falls short by 1.
  const Case cases[] = {
      {nullptr, "41", "999999", kNoPath},
      {"无限练气", "41", "999999", kUnlimited},
      {"正常练气", "40", "999999", kRealmTooLow},
      {"正常练气", "-2", "999999", kRealmTooLow},
      {"正常练气", "53", "999999", kAlreadyThrough},
      {"正常练气", "200", "999999", kAlreadyThrough},
      {"正常练气", "52", "0", kChooseDirectionFirst},
      {"正常练气", "41", "169999", Shortfall("1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    if (c.path) {
      SetPlayer("1", c.path, c.realm, c.points);
    } else {
      Set(files::kRealm, files::kRealmSection, "1", c.realm);
      SetCultivation("1", c.points);
      // SetPlayer is passed over in this row, and the path is marked as not chosen by hand.
      Set(files::kPathChoice, "1", "已选择", "假");
    }
    const auto before = Snapshot();
    EXPECT_EQ(Tribulate(), c.reply);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(TribulationTest, LastStepShortfallIsMeasuredAgainstTheBranchEntry) {
  // Entering 坠入魔道 from realm 52 takes 225000 points, so 224000 leaves 1000 missing.
  SetPlayer("1", "正常练气", "52", "224000");
  SetDirection("坠入魔道");
  EXPECT_EQ(Tribulate(), Shortfall("1000"));
}

TEST_F(TribulationTest, SuccessLeadsToTheNextStepOrTheChosenBranch) {
  struct Case {
    const char* realm;
    const char* direction;
    const char* target;
    std::string name;
  };
  // The row without a direction runs first, since what SetDirection writes stays in the store for
  // the rows after it.
  const Case cases[] = {{"41", nullptr, "42", "渡劫期2重"},
                        {"52", "羽化升仙", "53", "散仙1重"},
                        {"52", "坠入魔道", "200", "入魔1重"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetPlayer("1", "正常练气", c.realm, "300000");
    if (c.direction) SetDirection(c.direction);
    // Nothing may draw from this generator between seeding and the command, or the dice would
    // shift. The loss in the returned Dice is of no use on success, so the 1 is arbitrary.
    Random::ThisThread().Seed(DiceThat(true, 1).state);
    EXPECT_EQ(Tribulate(), Succeeded(c.name));
    EXPECT_EQ(Realm("1"), c.target);
    // Success costs no points; only the realm moves.
    EXPECT_EQ(Cultivation("1"), "300000");
  }
}

TEST_F(TribulationTest, FailureCostsADrawnLossAndKeepsTheRealm) {
  struct Case {
    const char* realm;
    const char* direction;
    int leastLost;
    std::string name;
  };
  // Only the attempt at 羽化升仙 has a least loss of 100; the other rows can lose as little as 1. The
  // upper end is 300 throughout.
  const Case cases[] = {{"41", nullptr, 1, "渡劫期1重"},
                        {"51", nullptr, 1, "渡劫期11重"},
                        {"52", "羽化升仙", 100, "渡劫期12重"},
                        {"52", "坠入魔道", 1, "渡劫期12重"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.realm) + (c.direction ? c.direction : ""));
    SetPlayer("1", "正常练气", c.realm, "300000");
    if (c.direction) SetDirection(c.direction);
    // The least loss must be the row's own, because the same state gives another number for
    // another range.
    const Dice dice = DiceThat(false, c.leastLost);
    Random::ThisThread().Seed(dice.state);
    EXPECT_EQ(Tribulate(), Failed(dice.lost, c.name));
    EXPECT_EQ(Realm("1"), c.realm);
    EXPECT_EQ(Cultivation("1"), std::to_string(300000 - dice.lost));
  }
}

TEST_F(TribulationTest, DirectionIsChosenOnlyAt52AndOnlyOnce) {
  SetPlayer("1", "正常练气", "51", "0");
  const auto before = Snapshot();
  // The four commands share one signature, which lets auto deduce a single function pointer type
  // for the list.
  for (auto command : {AskAscend, AskFallToDemon, ChooseAscend, ChooseFallToDemon}) {
    EXPECT_EQ(Run([&](Store& s) { return command(s, "1", ""); }), kChoiceRealmTooLow);
  }
  EXPECT_EQ(Snapshot(), before);

  Set(files::kRealm, files::kRealmSection, "1", "52");
  // Asking about both directions in turn commits to neither: the choice that follows is still
  // accepted.
  EXPECT_EQ(Run([](Store& s) { return AskAscend(s, "1", ""); }), kConfirmAscend);
  EXPECT_EQ(Run([](Store& s) { return AskFallToDemon(s, "1", ""); }), kConfirmFallToDemon);
  EXPECT_EQ(Run([](Store& s) { return ChooseFallToDemon(s, "1", ""); }), kChoiceMade);
  EXPECT_EQ(Get(files::kAscensionChoice, "1", "已选择"), "真");
  EXPECT_EQ(Get(files::kAscensionChoice, "1", "渡劫方向"), "坠入魔道");

  const auto chosen = Snapshot();
  // Choosing the same direction again is refused as well, and the reply names the stored
  // direction, not the one just asked for.
  for (auto command : {AskAscend, AskFallToDemon, ChooseAscend, ChooseFallToDemon}) {
    EXPECT_EQ(Run([&](Store& s) { return command(s, "1", ""); }), AlreadyChose("坠入魔道"));
  }
  EXPECT_EQ(Snapshot(), chosen);
}

}  // namespace
}  // namespace yx::test
