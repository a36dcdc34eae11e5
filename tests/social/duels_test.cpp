/*
 * Follows a duel through its three steps: CheckDuel decides whether it may take place,
 * AnnounceDuel records its times and states the odds, and ResolveDuel rolls and moves cultivation.
 * The steps share the cooldown file, which holds one time for the player's own last challenge and
 * another for when the player was last challenged. The clock is moved by hand and the generator is
 * seeded, so waiting times and random amounts can be compared exactly.
 */
#include "social/duels.h"

#include <gtest/gtest.h>

#include <string>

#include "social/social_fixture.h"
#include "store/random.h"
#include "world/player_files.h"

namespace yx {
namespace {

constexpr std::string_view kCooldownFile = "切磋CD.ini";
constexpr const char* kNoSuchId = "─────────\r\n┃没有这个修仙ID\r\n┃例如：切磋 XXX\r\n─────────";
constexpr const char* kSelf = "─────────\r\n┃不能切磋自己\r\n─────────";
constexpr const char* kOwnTooWeak = "─────────\r\n┃你的修为不足5000\r\n┃无法切磋\r\n─────────";
constexpr const char* kOtherTooWeak = "─────────\r\n┃对方修为不足5000\r\n┃无法切磋\r\n─────────";
constexpr const char* kOwnSeclusion = "─────────\r\n┃当前正在【闭关中】\r\n─────────";
constexpr const char* kOtherSeclusion = "─────────\r\n┃对方正在【闭关中】\r\n─────────";

std::string Cooldown(int seconds) {
  return "─────────\r\n┃切磋冷却中\r\n┃还有" + std::to_string(seconds) + "秒\r\n─────────";
}
std::string Protection(int seconds) {
  return "─────────\r\n┃对方切磋保护中\r\n┃还有" + std::to_string(seconds) + "秒\r\n─────────";
}

TEST(DuelChanceTest, RoundsTheShareToFourDecimalsThenKeepsTheIntegerPercent) {
  struct Case {
    int64_t challenger, opponent;
    int32_t chance;
  };
  // 5700 of 10000 gives 56, not 57: in double arithmetic 0.57 times 100 falls just below 57, and
  // the fraction is dropped. Rounding the share first matters at the ends: 0.999999 becomes 1.0000
  // and gives 100, while 0.000001 becomes 0 and gives 0.
  for (const Case& c : {Case{7000, 5000, 58}, Case{5700, 4300, 56}, Case{5000, 5000, 50},
                        Case{1, 2, 33}, Case{2, 1, 66}, Case{999999, 1, 100}, Case{1, 999999, 0}}) {
    EXPECT_EQ(DuelChance(c.challenger, c.opponent), c.chance)
        << c.challenger << " : " << c.opponent;
  }
}

// Player 1 challenges player 2; each row sets every value the checks read.
struct CheckRow {
  const char* opponent;
  const char* ownPoints;
  const char* otherPoints;
  bool ownSecluded, otherSecluded;
  // The distance from now counts, not its sign: a time 10 seconds ahead leaves 60 - 10 = 50
  // seconds, not 70.
  int64_t sinceOwnDuel, sinceOtherChallenged;  // seconds before now; negative: in the future
  std::string reply;
};

class DuelCheckTest : public test::SocialTest, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(DuelCheckTest, FirstFailingCheckDecides) {
  const CheckRow& row = GetParam();
  SetCultivation("1", row.ownPoints);
  SetCultivation("2", row.otherPoints);
  Set(files::kSeclusion, files::kSeclusionSection, "1", row.ownSecluded ? "真" : "假");
  Set(files::kSeclusion, files::kSeclusionSection, "2", row.otherSecluded ? "真" : "假");
  Set(kCooldownFile, "切磋时间", "1", std::to_string(test::kTestNow - row.sinceOwnDuel));
  Set(kCooldownFile, "被切磋时间", "2", std::to_string(test::kTestNow - row.sinceOtherChallenged));
  // The check must not start a cooldown itself, so the file has to be the same before and after,
  // whatever the reply.
  const std::string before = *dir_.ReadFile(std::string(kCooldownFile));
  EXPECT_EQ(Run([&](Store& s) { return CheckDuel(s, "1", row.opponent, ""); }), row.reply);
  EXPECT_EQ(*dir_.ReadFile(std::string(kCooldownFile)), before);
}

// Down to the seclusion rows, each row clears one more obstacle and leaves the later ones in
// place, so the reply shows which check comes first. The last rows probe the limits: 59 seconds
// after the own duel leaves 1 of 60, and 299 after being challenged leaves 1 of 300. At exactly 60
// and 300 the duel is allowed, shown by an empty reply.
INSTANTIATE_TEST_SUITE_P(
    Refusals, DuelCheckTest,
    ::testing::Values(CheckRow{"", "100", "100", true, true, 0, 0, kNoSuchId},
                      CheckRow{"7", "100", "100", true, true, 0, 0, kNoSuchId},
                      CheckRow{"1", "100", "100", true, true, 0, 0, kSelf},
                      CheckRow{"2", "4999", "4999", true, true, 0, 0, kOwnTooWeak},
                      CheckRow{"2", "5000", "4999", true, true, 0, 0, kOtherTooWeak},
                      CheckRow{"2", "5000", "5000", true, true, 0, 0, kOwnSeclusion},
                      CheckRow{"2", "5000", "5000", false, true, 0, 0, kOtherSeclusion},
                      CheckRow{"2", "5000", "5000", false, false, 59, 0, Cooldown(1)},
                      CheckRow{"2", "5000", "5000", false, false, -10, 0, Cooldown(50)},
                      CheckRow{"2", "5000", "5000", false, false, 60, 299, Protection(1)},
                      CheckRow{"2", "5000", "5000", false, false, 60, 300, ""}));

class DuelTest : public test::SocialTest {
 protected:
  std::string Check(const char* from, const char* to) {
    return Run([&](Store& s) { return CheckDuel(s, from, to, ""); });
  }
};

TEST_F(DuelTest, AnnouncementProtectsOnlyTheOpponent) {
  SetCultivation("1", "7000");
  SetCultivation("2", "5000");
  SetCultivation("3", "7000");
  EXPECT_EQ(Run([](Store& s) { return AnnounceDuel(s, "1", "2", ""); }),
            "──────────────\r\n┃向ID：2发起切磋\r\n┃切磋成功概率：58%\r\n──────────────");
  EXPECT_EQ(Get(kCooldownFile, "切磋时间", "1"), std::to_string(test::kTestNow));
  EXPECT_EQ(Get(kCooldownFile, "被切磋时间", "2"), std::to_string(test::kTestNow));
  // Protection holds against everyone, including player 3, who had no part in the duel.
  EXPECT_EQ(Check("3", "2"), Protection(300));
  // The challenger gets no protection, and being challenged does not start the opponent's own
  // cooldown, so player 2 may strike back at once.
  EXPECT_EQ(Check("2", "1"), "");
  // Once the challenger's own 60 seconds are over, the protection behind them shows, with 300 - 60
  // = 240 seconds left.
  clock_->AdvanceSeconds(60);
  EXPECT_EQ(Check("1", "2"), Protection(240));
  clock_->AdvanceSeconds(240);
  EXPECT_EQ(Check("1", "2"), "");
}

// A generator state whose first roll from 1 to 100 is `roll`.
uint32_t StateRolling(int32_t roll) {
  // The search has no upper limit; it relies on some state producing the wanted roll.
  for (uint32_t state = 1;; ++state) {
    Random probe;
    probe.Seed(state);
    if (probe.InRange(1, 100) == roll) return state;
  }
}

TEST_F(DuelTest, WinAndLossMoveTwoSeparateAmounts) {
  // Equal cultivation: chance 50, so 50 still wins and 51 loses.
  for (const int32_t roll : {50, 51}) {
    // Both players are reset in each pass, as the first pass has already changed their points.
    SetCultivation("1", "10000");
    SetCultivation("2", "10000");
    const uint32_t state = StateRolling(roll);
    // The probe repeats the draws ResolveDuel is expected to make, in the same order: the roll,
    // the gain, then the loss. Another draw in between, or a different order, would change the
    // amounts and fail the test.
    Random probe;
    probe.Seed(state);
    probe.InRange(1, 100);
    const int32_t gain = probe.InRange(1000, 5000);
    const int32_t loss = probe.InRange(1000, 5000);
    const std::string g = std::to_string(gain), l = std::to_string(loss);
    Random::ThisThread().Seed(state);
    const std::string reply = Run([](Store& s) { return ResolveDuel(s, "1", "2", ""); });
    const std::string head = "──────────────\r\n┃你的ID：1\r\n┃对方ID：2\r\n──────────────";
    if (roll == 50) {
      EXPECT_EQ(reply, head + "\r\n┃你切磋胜利\r\n┃获得" + g + "点修为\r\n┃对方切磋失败\r\n┃失去" +
                           l + "点修为\r\n──────────────");
      EXPECT_EQ(Cultivation("1"), std::to_string(10000 + gain));
      EXPECT_EQ(Cultivation("2"), std::to_string(10000 - loss));
    } else {
      // The gain still goes to the winner, now the opponent, and the loss to the challenger, so
      // the reply names the second draw first. The two amounts are independent, so a duel can
      // change the players' total.
      EXPECT_EQ(reply, head + "\r\n┃你切磋失去\r\n┃失去" + l + "点修为\r\n┃对方切磋胜利\r\n┃获得" +
                           g + "点修为\r\n──────────────");
      EXPECT_EQ(Cultivation("1"), std::to_string(10000 - loss));
      EXPECT_EQ(Cultivation("2"), std::to_string(10000 + gain));
    }
  }
}

}  // namespace
}  // namespace yx
