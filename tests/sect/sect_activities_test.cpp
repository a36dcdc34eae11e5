/*
 * Checks the commands that earn or spend for a sect: daily sign-in, cave practice, upgrade and
 * donation. Sect 1 with leader 1 and plain member 2 exists before each test, and player 9 serves
 * as someone without a sect. Each helper runs one command on the store and returns its reply,
 * which is compared word for word; stored values are then read back to see the effect. Days and
 * cooldowns pass when a test advances the fixture's clock.
 */
#include "sect/sect_activities.h"

#include "sect/sect_fixture.h"
#include "world/player_files.h"

namespace yx::test {
namespace {

constexpr std::string_view kNoRight = "────────────\r\n┃你的权限不足\r\n────────────";
constexpr std::string_view kNotMultiple =
    "────────────\r\n┃供奉失败\r\n┃供奉数量必须是10的倍数\r\n────────────";
constexpr std::string_view kTooFew = "────────────\r\n┃供奉失败\r\n┃你的灵石不足\r\n────────────";

std::string SignInCard(const std::string& reward) {
  return "────────────\r\n┃宗门签到成功\r\n────────────\r\n★宗门签到奖励★\r\n\r\n┃修为：" + reward +
         "\r\n┃灵石：" + reward + "\r\n┃宗门经验：1000\r\n┃宗门贡献：1000\r\n────────────";
}
std::string CaveCard(const std::string& reward) {
  return "────────────\r\n┃宗门洞府修炼成功\r\n────────────\r\n★宗门修炼奖励★\r\n\r\n┃修为：" +
         reward + "\r\n┃灵石：" + reward + "\r\n┃宗门经验：1000\r\n┃宗门贡献：1000\r\n────────────";
}

class ActivitiesTest : public SectTest {
 protected:
  // Founding spends the whole price, so leader 1 starts with 0 stones. Enrol writes no stones,
  // contribution or cave time for player 2, so his first rewards are counted from nothing.
  void SetUp() override {
    Found("1");
    Enrol("1", "2");
  }
  // A sender equal to master is free of the once-a-day limit; with the empty default the limit
  // applies.
  std::string SignIn(const std::string& player, const std::string& master = "") {
    return Run([&](Store& s) { return SectSignIn(s, player, master); });
  }
  std::string Cave(const std::string& player) {
    return Run([&](Store& s) { return SectCavePractice(s, player, ""); });
  }
  std::string Upgrade(const std::string& player) {
    return Run([&](Store& s) { return UpgradeSect(s, player, ""); });
  }
  std::string Donate(const std::string& amount) {
    return Run([&](Store& s) { return DonateToSect(s, "2", "", amount); });
  }
  std::string Exp() { return Get(files::kSectInfo, "1", files::kSectExpKey); }
  void SetLevel(const char* level, const char* exp) {
    Set(files::kSectInfo, "1", files::kSectLevelKey, level);
    Set(files::kSectInfo, "1", files::kSectExpKey, exp);
  }
};

TEST_F(ActivitiesTest, SignInOncePerDayExceptForTheMaster) {
  EXPECT_EQ(SignIn("2"), SignInCard("1111"));
  EXPECT_EQ(Get(files::kCultivation, files::kCultivationSection, "2"), "1111");
  EXPECT_EQ(Stones("2"), "1111");
  EXPECT_EQ(Get(files::kSectSignIn, "2024-10-7", "2"), "真");
  EXPECT_EQ(Exp(), "1000");
  EXPECT_EQ(Get(files::kSectContribution, "1", "2"), "1000");

  const std::string before = Snapshot();
  EXPECT_EQ(SignIn("2"), "─────────────\r\n┃你今天已经签到过宗门了哦\r\n─────────────");
  // Another player's number as master gives no exemption: sender 2 is not 1.
  EXPECT_EQ(SignIn("2", "1"), "─────────────\r\n┃你今天已经签到过宗门了哦\r\n─────────────");
  EXPECT_EQ(SignIn("9"), "────────────\r\n┃你还没有进宗门呢\r\n────────────");
  EXPECT_EQ(Snapshot(), before);

  EXPECT_EQ(SignIn("2", "2"), SignInCard("1111"));  // the master signs in again
  EXPECT_EQ(Stones("2"), "2222");
  // The sign-in mark is filed under the day, written without leading zeros, so player 2 has no
  // mark yet under the new date.
  clock_->AdvanceSeconds(12 * 3600);  // past midnight
  EXPECT_EQ(SignIn("1"), SignInCard("1111"));
  EXPECT_EQ(SignIn("2"), SignInCard("1111"));
  EXPECT_EQ(Get(files::kSectSignIn, "2024-10-8", "2"), "真");
  // Two sign-ins on the first day and two on the second, each worth 1000.
  EXPECT_EQ(Exp(), "4000");
}

// Stones and cultivation follow the sect's level, while sect experience and contribution stay at
// 1000. From level 4 to 5 the sign-in reward goes from 1444 to 2555, the cave reward from 1300 to
// 1400.
TEST_F(ActivitiesTest, RewardsFollowTheLevel) {
  struct Case {
    const char* level;
    const char* signIn;
    const char* cave;
  };
  for (const Case& c : {Case{"4", "1444", "1300"}, Case{"5", "2555", "1400"},
                        Case{"9", "6999", "1888"}, Case{"10", "8888", "3888"}}) {
    SCOPED_TRACE(c.level);
    Set(files::kSectInfo, "1", files::kSectLevelKey, c.level);
    // Player 1 passes his own number as master so that he can sign in for every row on the same
    // day.
    EXPECT_EQ(SignIn("1", "1"), SignInCard(c.signIn));
    EXPECT_EQ(Cave("1"), CaveCard(c.cave));
    // Waits out the cooldown; without this the next row's practice would be refused.
    clock_->AdvanceSeconds(1800);
  }
}

TEST_F(ActivitiesTest, CaveCooldownWithSeclusionTestedFirst) {
  // The founder starts with a stored time of 0, a joining member with none.
  EXPECT_EQ(Cave("1"), CaveCard("1000"));
  EXPECT_EQ(Cave("2"), CaveCard("1000"));
  const std::string stamp = Get(files::kSectCaveCooldown, files::kSectCaveCooldownSection, "2");
  EXPECT_EQ(stamp, std::to_string(SecondsSinceEpoch(kStart)));
  EXPECT_EQ(Exp(), "2000");
  EXPECT_EQ(Get(files::kCultivation, files::kCultivationSection, "2"), "1000");

  // One second short of the 1800-second cooldown, the last moment at which practice must still be
  // refused.
  clock_->AdvanceSeconds(1799);
  const std::string before = Snapshot();
  EXPECT_EQ(Cave("2"), "────────────\r\n┃当前还在冷却中\r\n┃还有1秒\r\n────────────");
  // Player 2 is now both secluded and cooling down, so the reply shows which check comes first.
  // Snapshot does not read the seclusion file.
  Set(files::kSeclusion, files::kSeclusionSection, "2", "真");
  const std::string secluded = Snapshot();
  EXPECT_EQ(Cave("2"), "────────────\r\n┃当前正在【闭关中】\r\n────────────");
  EXPECT_EQ(Snapshot(), secluded);
  Set(files::kSeclusion, files::kSeclusionSection, "2", "假");

  clock_->AdvanceSeconds(1);
  EXPECT_EQ(Cave("2"), CaveCard("1000"));
  EXPECT_EQ(Get(files::kSectContribution, "1", "2"), "2000");
  EXPECT_NE(Snapshot(), before);
}

TEST_F(ActivitiesTest, UpgradeThresholds) {
  struct Case {
    const char* level;
    const char* exp;
    std::string reply;
  };
  const std::string shortOf = "─────────────\r\n┃宗门经验不足，升级失败\r\n┃宗门经验：";
  // The requirement is inclusive: at level 1, 9999 fails and 10000 succeeds. Level 10 is the top,
  // whatever the experience.
  for (const Case& c : {
           Case{"1", "9999", shortOf + "9999\r\n┃升级所需经验：10000\r\n─────────────"},
           Case{"1", "10000", "────────────\r\n┃宗门升级成功\r\n┃宗门等级：2\r\n────────────"},
           Case{"4", "49999", shortOf + "49999\r\n┃升级所需经验：50000\r\n─────────────"},
           Case{"9", "999999", shortOf + "999999\r\n┃升级所需经验：1000000\r\n─────────────"},
           Case{"9", "1000000", "────────────\r\n┃宗门升级成功\r\n┃宗门等级：10\r\n────────────"},
           Case{"10", "9999999", "────────────\r\n┃宗门已满级\r\n┃无需再次升级\r\n─────────"},
       }) {
    SCOPED_TRACE(std::string(c.level) + "/" + c.exp);
    // Set again for each row, since a successful upgrade raises the stored level.
    SetLevel(c.level, c.exp);
    EXPECT_EQ(Upgrade("1"), c.reply);
    EXPECT_EQ(Exp(), c.exp);  // experience is never spent
  }
}

TEST_F(ActivitiesTest, ThreeUpgradesInARowFrom35000) {
  // 35000 covers the steps to levels 2, 3 and 4 because nothing is deducted; the step to 5 needs
  // 50000.
  SetLevel("1", "35000");
  Set(files::kSectOffice, "1", "2", "副宗主");  // a vice leader may upgrade
  for (const char* level : {"2", "3", "4"}) {
    EXPECT_EQ(Upgrade("2"), "────────────\r\n┃宗门升级成功\r\n┃宗门等级：" + std::string(level) +
                                "\r\n────────────");
  }
  EXPECT_EQ(Upgrade("1"),
            "─────────────\r\n┃宗门经验不足，升级失败\r\n┃宗门经验：35000\r\n┃升级所需经验：50000\r"
            "\n─────────────");
  EXPECT_EQ(Get(files::kSectInfo, "1", files::kSectLevelKey), "4");
}

TEST_F(ActivitiesTest, UpgradeRefusals) {
  // Experience is ample for level 2, so these refusals come from the sender's standing.
  SetLevel("1", "35000");
  const std::string before = Snapshot();
  EXPECT_EQ(Upgrade("2"), kNoRight);
  EXPECT_EQ(Upgrade("9"), "────────────\r\n┃你还没进宗门呢\r\n────────────");
  EXPECT_EQ(Snapshot(), before);
}

// The amount must consist of plain digits and be a multiple of ten. A donation gives its full
// value as contribution and a tenth as sect experience: 0100 costs 100 stones and yields 10
// experience.
TEST_F(ActivitiesTest, DonationArguments) {
  struct Case {
    const char* amount;
    std::string_view reply;  // empty: accepted
    const char* stones;
    const char* exp;
  };
  const Case cases[] = {
      {"0", "", "1000", "0"},
      {"0100", "", "900", "10"},
      {"1000", "", "0", "100"},
      {"", kNotMultiple, "1000", "0"},
      {"15", kNotMultiple, "1000", "0"},
      {"-10", kNotMultiple, "1000", "0"},
      {"+10", kNotMultiple, "1000", "0"},
      {"10a", kNotMultiple, "1000", "0"},
      {"１０", kNotMultiple, "1000", "0"},
      {"1010", kTooFew, "1000", "0"},
      {"100000000000000000000000000000", kTooFew, "1000", "0"},
      {"000000000000000000000000000100", "", "900", "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    // Every row starts from the same figures, so an accepted donation does not carry over into the
    // next row.
    SetStones("2", "1000");
    Set(files::kSectInfo, "1", files::kSectExpKey, "0");
    Set(files::kSectContribution, "1", "2", "0");
    // The reply repeats the amount as typed: 0100 keeps its leading zero although 100 is stored.
    const std::string expected =
        c.reply.empty()
            ? "────────────\r\n宗门ID：1\r\n┃供奉灵石成功\r\n────────────\r\n┃获得宗门经验：" +
                  std::string(c.exp) + "\r\n┃获得宗门贡献：" + c.amount + "\r\n────────────"
            : std::string(c.reply);
    EXPECT_EQ(Donate(c.amount), expected);
    EXPECT_EQ(Stones("2"), c.stones);
    EXPECT_EQ(Exp(), c.exp);
    // Contribution equals the stones spent: 900 left means 100, an untouched 1000 means 0.
    EXPECT_EQ(Get(files::kSectContribution, "1", "2"), std::to_string(1000 - std::stoll(c.stones)));
  }
}

TEST_F(ActivitiesTest, HugeDonationAgainstAHugeBalance) {
  // The balance is the largest signed 64-bit number and the first amount is 3 above it. Clamped to
  // that limit it would look affordable, and wrapped round it would turn negative. The second
  // amount exceeds even the unsigned 64-bit range.
  SetStones("2", "9223372036854775807");
  EXPECT_EQ(Donate("9223372036854775810"), kTooFew);
  EXPECT_EQ(Donate("99999999999999999990"), kTooFew);
  EXPECT_EQ(Stones("2"), "9223372036854775807");
}

}  // namespace
}  // namespace yx::test
