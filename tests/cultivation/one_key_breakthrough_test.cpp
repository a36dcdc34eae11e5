#include "cultivation/one_key_breakthrough.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "breakthrough_refusals.h"
#include "cultivation_fixture.h"
#include "store/value_rules.h"

namespace yx::test {
namespace {

const std::string kFirstBreakthroughNeeded =
    "──────────────\r\n┃请先完成一次正常突破\r\n──────────────";

struct Counts {
  int64_t successes = 0;
  int64_t failures = 0;
  int64_t lost = 0;
};

std::string CountLines(const std::string& head, const Counts& c, const std::string& tail) {
  return head + std::to_string(c.successes + c.failures) + "次\r\n┃突破成功" +
         std::to_string(c.successes) + "次\r\n┃突破失败" + std::to_string(c.failures) +
         "次\r\n┃修为-" + std::to_string(c.lost) + tail;
}
std::string UnlimitedSummary(int64_t layer, int64_t still, const Counts& c) {
  return CountLines(
      "───────────────\r\nID："
      "1"
      "\r\n───────────────\r\n┃突破完成\r\n┃当前境界：练气" +
          std::to_string(layer) + "层\r\n┃当前还需" + std::to_string(still) +
          "点修为即可突破\r\n───────────────\r\n┃突破了",
      c, "\r\n───────────────");
}
std::string NormalSummary(const std::string& realm, int64_t still, const Counts& c) {
  return CountLines(
      "───────────────\r\nID："
      "1"
      "\r\n───────────────\r\n┃突破完成\r\n┃当前境界：" +
          realm + "\r\n┃当前还需" + std::to_string(still) +
          "点修为即可突破\r\n───────────────\r\n┃突破了",
      c, "\r\n───────────────");
}
std::string ImmortalSummitSummary(const Counts& c) {
  return CountLines(
      "───────────────\r\nID："
      "1"
      "\r\n───────────────\r\n┃突破完成\r\n┃当前境界：永恒★仙境\r\n───────────────\r\n┃突破了",
      c, "\r\n───────────────");
}
std::string DemonSummitSummary(const Counts& c) {
  return CountLines(
      "───────────────\r\nID："
      "1"
      "\r\n───────────────\r\n┃突破完成\r\n┃当前境界：永恒★魔境\r\n───────────────\r\n┃突破了",
      c, "\r\n───────────────");
}

// States whose first attempt (a SelfReseed, then the roll) fails or succeeds at `rate` percent.
uint32_t FirstAttempt(bool succeeds, int32_t rate) {
  return StateWhere([=](Random& r) {
    r.SelfReseed();
    return (r.InRange(1, 100) > 100 - rate) == succeeds;
  });
}

class OneKeyBreakthroughTest : public CultivationTest {
 protected:
  std::string OneKey() {
    return Run([](Store& s) { return OneKeyBreakthrough(s, "1", ""); });
  }
  int64_t PointsNow() { return ParseInt64(Cultivation("1")); }
  int64_t RealmNow() { return ParseInt64(Realm("1")); }
};

TEST_F(OneKeyBreakthroughTest, WithoutAPathOnlyThePromptIsAnswered) {
  EXPECT_EQ(OneKey(), kPathPrompt);
}

TEST_F(OneKeyBreakthroughTest, UnlimitedShortfallWritesTheValuesBackUnchanged) {
  SetPlayer("1", "无限练气", "1000", "2999");
  EXPECT_EQ(OneKey(), Shortfall("1"));
  EXPECT_EQ(Cultivation("1"), "2999");
  EXPECT_EQ(Realm("1"), "1000");
}

TEST_F(OneKeyBreakthroughTest, UnlimitedSingleAttemptEitherWay) {
  SetPlayer("1", "无限练气", "1000", "3000");
  Random::ThisThread().Seed(FirstAttempt(true, 60));
  EXPECT_EQ(OneKey(), UnlimitedSummary(1, 3000, {1, 0, 0}));
  EXPECT_EQ(Realm("1"), "1001");
  EXPECT_EQ(Cultivation("1"), "3000");

  SetPlayer("1", "无限练气", "1000", "3000");
  Random::ThisThread().Seed(FirstAttempt(false, 60));
  EXPECT_EQ(OneKey(), UnlimitedSummary(0, 300, {0, 1, 300}));
  EXPECT_EQ(Realm("1"), "1000");
  EXPECT_EQ(Cultivation("1"), "2700");
}

TEST_F(OneKeyBreakthroughTest, UnlimitedLongRunKeepsTheAnnouncedChance) {
  constexpr int64_t kStart = 1'000'000'000;
  SetPlayer("1", "无限练气", "1000", std::to_string(kStart));
  Random::ThisThread().Seed(12345);
  const std::string reply = OneKey();
  const Counts c{RealmNow() - 1000, (kStart - PointsNow()) / 300, kStart - PointsNow()};
  EXPECT_EQ(reply, UnlimitedSummary(c.successes, (c.successes + 1) * 3000 - PointsNow(), c));
  const double attempts = static_cast<double>(c.successes + c.failures);
  EXPECT_GT(attempts, 100000);
  EXPECT_NEAR(c.successes / attempts, 0.6, 0.005);
}

TEST_F(OneKeyBreakthroughTest, NormalRefusalsWriteNothing) {
  struct Case {
    const char* realm;
    std::string reply;
  };
  const Case cases[] = {
      {"0", kFirstBreakthroughNeeded}, {"41", kInTribulation},   {"52", kInTribulation},
      {"155", kImmortalSummit},        {"199", kImmortalSummit}, {"302", kDemonSummit},
      {"1000", kDemonSummit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.realm);
    SetPlayer("1", "正常练气", c.realm, "999999999");
    const auto before = Snapshot();
    EXPECT_EQ(OneKey(), c.reply);
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_F(OneKeyBreakthroughTest, NormalStopsWhenThePointsRunShort) {
  SetPlayer("1", "正常练气", "1", "100");
  EXPECT_EQ(OneKey(), Shortfall("1275"));

  // 练气中期 (2) costs 1375, rate 95, penalty 80; 练气后期 (3) costs 2250.
  SetPlayer("1", "正常练气", "1", "1375");
  Random::ThisThread().Seed(FirstAttempt(true, 95));
  EXPECT_EQ(OneKey(), NormalSummary("练气中期", 875, {1, 0, 0}));
  EXPECT_EQ(Realm("1"), "2");

  SetPlayer("1", "正常练气", "1", "1375");
  Random::ThisThread().Seed(FirstAttempt(false, 95));
  EXPECT_EQ(OneKey(), NormalSummary("练气初期", 80, {0, 1, 80}));
  EXPECT_EQ(Cultivation("1"), "1295");
}

TEST_F(OneKeyBreakthroughTest, NormalStopsOneRollAfterEnteringTheTribulation) {
  constexpr int64_t kStart = 1'000'000;
  SetPlayer("1", "正常练气", "40", std::to_string(kStart));
  Random::ThisThread().Seed(99);
  const std::string reply = OneKey();
  EXPECT_EQ(Realm("1"), "41");
  const int64_t failures = (kStart - PointsNow()) / 100;
  EXPECT_EQ(reply, NormalSummary("渡劫期1重", 170000 - PointsNow(), {1, failures, failures * 100}));
}

TEST_F(OneKeyBreakthroughTest, NormalSummitsShowTheirFixedTexts) {
  struct Case {
    const char* start;
    const char* summit;
    int64_t penalty;
    std::string (*summary)(const Counts&);
  };
  const Case cases[] = {{"154", "155", 50000, ImmortalSummitSummary},
                        {"301", "302", 50000, DemonSummitSummary}};
  constexpr int64_t kStart = 100'000'000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    SetPlayer("1", "正常练气", c.start, std::to_string(kStart));
    Random::ThisThread().Seed(5);
    const std::string reply = OneKey();
    EXPECT_EQ(Realm("1"), c.summit);
    const int64_t failures = (kStart - PointsNow()) / c.penalty;
    EXPECT_EQ(reply, c.summary({1, failures, failures * c.penalty}));
  }
}

TEST_F(OneKeyBreakthroughTest, NormalIndexBelowTheLadderEndsWithoutAnAttempt) {
  SetPlayer("1", "正常练气", "-4", "5000");
  EXPECT_EQ(OneKey(), Shortfall("0"));
  EXPECT_EQ(Realm("1"), "-4");
  EXPECT_EQ(Cultivation("1"), "5000");
}

}  // namespace
}  // namespace yx::test
