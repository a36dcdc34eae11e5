#include "cultivation/one_key_breakthrough.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "breakthrough_refusals.h"
#include "chi_square.h"
#include "cultivation_fixture.h"
#include "store/value_rules.h"
#include "world/player_files.h"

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

// The chance of each way the unlimited loop can end, as the rolls one by one give it: every
// roll independent, a success at 60 %, a failure taking 300; the loop ends when the balance no
// longer holds the layer's cost, (layer + 1) x 3000 and at least 300. Keyed by (successes,
// failures).
std::map<std::pair<int64_t, int64_t>, double> RollByRollEnds(int64_t points, int64_t realm) {
  const auto cost = [](int64_t r) { return std::max<int64_t>((r - 999) * 3000, 300); };
  std::map<std::pair<int64_t, int64_t>, double> ends;
  std::vector<double> reached{1.0};  // by successes, after every run of `made` attempts
  for (int64_t made = 0;; ++made) {
    std::vector<double> next(reached.size() + 1, 0.0);
    bool goesOn = false;
    for (int64_t s = 0; s < static_cast<int64_t>(reached.size()); ++s) {
      const double chance = reached[s];
      if (chance == 0) continue;
      const int64_t f = made - s;
      if (points - 300 * f < cost(realm + s)) {
        ends[{s, f}] += chance;
        continue;
      }
      next[s + 1] += 0.6 * chance;
      next[s] += 0.4 * chance;
      goesOn = true;
    }
    if (!goesOn) return ends;
    reached.swap(next);
  }
}

// Long runs are drawn at once; the outcomes must be those of the rolls one by one, in their
// distribution (the exact sequence of the generator is not kept: the rolls it would have made
// are never made). Also below layer 0, where the cost stays 300 until layer 0 is reached.
TEST_F(OneKeyBreakthroughTest, UnlimitedDrawnRunsEndAsTheRollsOneByOneWould) {
  struct Case {
    int64_t points;
    int32_t realm;
  };
  constexpr int kRuns = 3000;
  for (const Case& c : {Case{600'000, 1000}, Case{400'000, 900}}) {
    SCOPED_TRACE(c.points);
    SetPlayer("1", "无限练气", std::to_string(c.realm), std::to_string(c.points));
    std::vector<int64_t> successes;
    std::vector<int64_t> failures;
    {
      Store store = data_.Open();
      for (int run = 0; run < kRuns; ++run) {
        store.Write(files::kRealm, files::kRealmSection, "1", std::to_string(c.realm));
        store.Write(files::kCultivation, files::kCultivationSection, "1", std::to_string(c.points));
        Random::ThisThread().Seed(static_cast<uint32_t>(run) * 2654435761u + 1);
        const std::string reply = OneKeyBreakthrough(store, "1", "");
        const int64_t realm = store.ReadInt64(files::kRealm, files::kRealmSection, "1");
        const int64_t points =
            store.ReadInt64(files::kCultivation, files::kCultivationSection, "1");
        const Counts counts{realm - c.realm, (c.points - points) / 300, c.points - points};
        // The reply counts what was written.
        ASSERT_EQ(reply,
                  UnlimitedSummary(realm - 1000,
                                   std::max<int64_t>((realm - 999) * 3000, 300) - points, counts));
        ASSERT_GE(points, 0);
        successes.push_back(counts.successes);
        failures.push_back(counts.failures);
      }
    }
    const auto ends = RollByRollEnds(c.points, c.realm);
    std::map<int64_t, double> bySuccesses;
    std::map<int64_t, double> byFailures;
    for (const auto& [end, chance] : ends) {
      bySuccesses[end.first] += chance;
      byFailures[end.second] += chance;
    }
    const auto chanceIn = [](const std::map<int64_t, double>& marginal) {
      return [&marginal](int64_t k) {
        const auto at = marginal.find(k);
        return at == marginal.end() ? 0.0 : at->second;
      };
    };
    for (const auto* marginal : {&bySuccesses, &byFailures}) {
      const std::vector<int64_t>& samples = marginal == &bySuccesses ? successes : failures;
      const test::ChiSquareResult fit = test::ChiSquare(
          samples, marginal->begin()->first, marginal->rbegin()->first, chanceIn(*marginal));
      EXPECT_LT(fit.statistic, fit.bound)
          << (marginal == &bySuccesses ? "successes" : "failures") << ", " << fit.bins << " bins";
    }
  }
}

// Balances only the master's grant can give: billions of attempts, and the layer stops at the
// largest index the realm file holds, with the balance that is left (a failure per 300 lost).
TEST_F(OneKeyBreakthroughTest, UnlimitedHugeBalanceEndsAtTheLargestStorableLayer) {
  constexpr int64_t kTop = std::numeric_limits<int32_t>::max();
  struct Case {
    int64_t points;
    const char* realm;
  };
  for (const Case& c :
       {Case{10'000'000'000'000, "1000"}, Case{std::numeric_limits<int64_t>::max(), "1000"},
        Case{10'000'000'000'000, "-2147483648"}}) {
    SCOPED_TRACE(c.realm + std::string(" ") + std::to_string(c.points));
    SetPlayer("1", "无限练气", c.realm, std::to_string(c.points));
    Random::ThisThread().Seed(7);
    const std::string reply = OneKey();
    EXPECT_EQ(RealmNow(), kTop);
    const int64_t successes = kTop - ParseInt64(c.realm);
    // The balance is written in double precision, so the largest one comes back rounded.
    const double lost = static_cast<double>(c.points) - static_cast<double>(PointsNow());
    const auto failures = static_cast<int64_t>(lost / 300 + 0.5);
    // Failures before the successes run out: negative binomial, mean 2/3 of the successes.
    const double expected = successes / 1.5;
    EXPECT_NEAR(static_cast<double>(failures), expected, 6 * std::sqrt(expected / 0.6));
    if (c.points == 10'000'000'000'000) {
      EXPECT_EQ(reply, UnlimitedSummary(kTop - 1000, (kTop - 999) * 3000 - PointsNow(),
                                        {successes, failures, failures * 300}));
    }
  }
}

// Below layer 0 (a hand edit) the cost would be 0 or less; a roll still needs the 300 its
// failure takes, so the balance never goes below 0 and the loop ends at once.
TEST_F(OneKeyBreakthroughTest, UnlimitedBelowLayerZeroNeverTakesTheBalanceBelowZero) {
  for (const char* realm : {"999", "0", "-2147483648"}) {
    SCOPED_TRACE(realm);
    SetPlayer("1", "无限练气", realm, "299");
    EXPECT_EQ(OneKey(), Shortfall("1"));
    EXPECT_EQ(Cultivation("1"), "299");
    EXPECT_EQ(Realm("1"), realm);

    // 1000 points pay three failures; far below layer 0 the cost stays 300 whatever the
    // successes, so exactly 100 are left. At 999 a success ends the loop (layer 0 costs 3000).
    SetPlayer("1", "无限练气", realm, "1000");
    Random::ThisThread().Seed(3);
    OneKey();
    const int64_t left = PointsNow();
    EXPECT_GE(left, 100);
    EXPECT_EQ((1000 - left) % 300, 0);
    if (std::string(realm) != "999") {
      EXPECT_EQ(left, 100);
    }
  }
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
