/*
 * Checks the daily sign-in and the start and end of seclusion against a clock the tests set
 * themselves. Sign-in is limited by calendar date except for the master; seclusion is a flag plus
 * a start time in seconds, and ending it turns the time passed into cultivation. The asking
 * commands only report, so the tests compare snapshots around them and then run the command that
 * really changes the state.
 */
#include "cultivation/sign_in_and_seclusion.h"

#include <gtest/gtest.h>

#include <string>

#include "cultivation_fixture.h"
#include "world/player_files.h"

namespace yx::test {
namespace {

const std::string kAlreadySignedIn = "────────────\r\n┃你今天已经签到过了哦\r\n────────────";
const std::string kAlreadyInSeclusion = "────────────\r\n┃你已经在闭关了哦\r\n────────────";
const std::string kConfirmStart = "────────────\r\n┃请输入【确认开始闭关】\r\n────────────";
const std::string kStarted = "────────────\r\n┃开始闭关\r\n────────────";
const std::string kNotInSeclusion = "────────────\r\n┃你还没开始闭关呢\r\n────────────";

std::string SignedIn(const std::string& player) {
  return "────────────\r\n┃签到成功\r\nID：" + player +
         "\r\n────────────\r\n★每日签到奖励★\r\n\r\n┃修为：18888\r\n┃灵石：18888\r\n────────────";
}

class SignInAndSeclusionTest : public CultivationTest {
 protected:
  std::string SignInAs(const std::string& player, const std::string& master) {
    return Run([&](Store& s) { return SignIn(s, player, master); });
  }
  std::string Seclusion() { return Get(files::kSeclusion, files::kSeclusionSection, "1"); }
  std::string StartTime() { return Get(files::kSeclusionTime, "1", "闭关时间"); }
  int64_t Now() { return SecondsSinceEpoch(clock_->Now()); }
};

TEST_F(SignInAndSeclusionTest, SignInOncePerCalendarDay) {
  clock_->Set({2024, 10, 7, 23, 59, 0, 0});
  EXPECT_EQ(SignInAs("1", ""), SignedIn("1"));
  EXPECT_EQ(Cultivation("1"), "18888");
  EXPECT_EQ(Stones("1"), "18888");
  // The date serves as the section name and is not zero-padded: 7 October is 2024-10-7, not
  // 2024-10-07.
  EXPECT_EQ(Get(files::kSignIn, "2024-10-7", "1"), "真");

  const auto before = Snapshot();
  // A master is set here but is someone else, so the daily limit still holds for player 1.
  EXPECT_EQ(SignInAs("1", "2"), kAlreadySignedIn);
  EXPECT_EQ(Snapshot(), before);

  // Only two minutes have passed, but the date is new, so the reward is paid again: 18888 + 18888
  // = 37776.
  clock_->Set({2024, 10, 8, 0, 1, 0, 0});
  EXPECT_EQ(SignInAs("1", ""), SignedIn("1"));
  EXPECT_EQ(Cultivation("1"), "37776");
}

TEST_F(SignInAndSeclusionTest, MasterSignsInAnyNumberOfTimes) {
  // Player and master are the same id, which lifts the limit on one and the same day: 3 * 18888 =
  // 56664.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(SignInAs("1", "1"), SignedIn("1"));
  EXPECT_EQ(Stones("1"), "56664");
}

TEST_F(SignInAndSeclusionTest, StartingTwiceKeepsTheFirstStart) {
  EXPECT_EQ(Run([](Store& s) { return AskSeclusion(s, "1", ""); }), kConfirmStart);
  EXPECT_EQ(Run([](Store& s) { return StartSeclusion(s, "1", ""); }), kStarted);
  EXPECT_EQ(Seclusion(), "真");
  EXPECT_EQ(StartTime(), std::to_string(Now()));

  // The clock has to move first; otherwise a second start that overwrote the time would store the
  // same number and the snapshots would still match.
  clock_->AdvanceSeconds(60);
  const auto before = Snapshot();
  EXPECT_EQ(Run([](Store& s) { return AskSeclusion(s, "1", ""); }), kAlreadyInSeclusion);
  EXPECT_EQ(Run([](Store& s) { return StartSeclusion(s, "1", ""); }), kAlreadyInSeclusion);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(SignInAndSeclusionTest, EndingOutsideSeclusionIsRefused) {
  // The entry exists but holds 假, which must count the same as not being in seclusion.
  Set(files::kSeclusion, files::kSeclusionSection, "1", "假");
  const auto before = Snapshot();
  EXPECT_EQ(Run([](Store& s) { return AskEndSeclusion(s, "1", ""); }), kNotInSeclusion);
  EXPECT_EQ(Run([](Store& s) { return EndSeclusion(s, "1", ""); }), kNotInSeclusion);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(SignInAndSeclusionTest, GainIsPaidPerWholeHourUpTo48) {
  struct Case {
    int64_t seconds;  // from the start to now; negative when the start lies ahead
    const char* hours;
    std::string asked;  // the tail of the asking reply after the hours
    std::string ended;  // the tail of the ending reply after the hours
    const char* points;
  };
  // An hour pays 5000. 3 h 20 min counts as 3 hours, so 15000 is added to the 100 set below,
  // giving 15100. 49 h 59 min is reported as 49 hours but paid as 48, so 240000. A start 7201
  // seconds ahead of the clock counts by its distance, 2 whole hours, and pays 10000.
  const Case cases[] = {
      {59 * 60, "0",
       "小时\r\n┃现在结束闭关\r\n┃可以获得"
       "0"
       "修为哦\r\n────────────\r\n┃闭关收益上限48小时\r\n────────────",
       "小时\r\n┃获得了"
       "0"
       "修为\r\n────────────",
       "100"},
      {3 * 3600 + 20 * 60, "3",
       "小时\r\n┃现在结束闭关\r\n┃可以获得"
       "15000"
       "修为哦\r\n────────────\r\n┃闭关收益上限48小时\r\n────────────",
       "小时\r\n┃获得了"
       "15000"
       "修为\r\n────────────",
       "15100"},
      {48 * 3600, "48",
       "小时\r\n┃现在结束闭关\r\n┃可以获得"
       "240000"
       "修为哦\r\n────────────\r\n┃闭关收益上限48小时\r\n────────────",
       "小时\r\n┃获得了"
       "240000"
       "修为\r\n────────────",
       "240100"},
      {49 * 3600 + 59 * 60, "49",
       "小时\r\n┃现在结束闭关\r\n┃可以获得240000修为哦\r\n────────────\r\n┃闭关收益上限48小时\r\n──"
       "──────────",
       "小时\r\n┃获得了240000修为\r\n────────────", "240100"},
      {-(2 * 3600 + 1), "2",
       "小时\r\n┃现在结束闭关\r\n┃可以获得"
       "10000"
       "修为哦\r\n────────────\r\n┃闭关收益上限48小时\r\n────────────",
       "小时\r\n┃获得了"
       "10000"
       "修为\r\n────────────",
       "10100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hours);
    SetCultivation("1", "100");
    Set(files::kSeclusion, files::kSeclusionSection, "1", "真");
    Set(files::kSeclusionTime, "1", "闭关时间", std::to_string(Now() - c.seconds));

    const auto before = Snapshot();
    // The parentheses join c.hours to a std::string first; without them the literal and c.hours
    // would be two char pointers, which cannot be added.
    EXPECT_EQ(Run([](Store& s) { return AskEndSeclusion(s, "1", ""); }),
              "────────────\r\n┃请输入【确认结束闭关】\r\n────────────\r\n┃你已闭关" +
                  (c.hours + c.asked));
    // Asking must leave the flag and the start time alone, because EndSeclusion below works from
    // the same state.
    EXPECT_EQ(Snapshot(), before);

    EXPECT_EQ(Run([](Store& s) { return EndSeclusion(s, "1", ""); }),
              "────────────\r\n┃闭关结束，你闭关了" + (c.hours + c.ended));
    EXPECT_EQ(Seclusion(), "假");
    EXPECT_EQ(Cultivation("1"), c.points);
  }
}

}  // namespace
}  // namespace yx::test
