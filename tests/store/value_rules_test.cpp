/*
 * Checks the rules by which stored text becomes numbers, truth values, ids, lists and times, and
 * how results become text again. Most tests run a table or a row of literal inputs against
 * expected results, and they share nothing but the integer limits below. Odd input is expected to
 * give a defined result, such as zero, a clamped limit or no value, rather than an error.
 */
#include "store/value_rules.h"

#include <gtest/gtest.h>

#include <limits>

#include "store/clock.h"

namespace yx {
namespace {

constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();

TEST(ValueRulesTest, NumberReading) {
  // Each text is read at both widths, and each width clamps to its own range: "2147483648" stays
  // as it is in 64 bits but becomes 2147483647 in 32.
  struct Case {
    std::string_view text;
    int64_t as64;
    int32_t as32;
  };
  // Leading blanks are skipped, then one sign may follow directly before the digits, and reading
  // stops at the first other character. So "1.9" gives 1, while "- 5" and "+-5" have no digit
  // where one is due and give 0.
  const Case cases[] = {
      {"", 0, 0},
      {"0", 0, 0},
      {"18888", 18888, 18888},
      {"-300", -300, -300},
      {"+7", 7, 7},
      {"12abc", 12, 12},
      {"abc", 0, 0},
      {" -5", -5, -5},
      {"\t 42", 42, 42},
      {"- 5", 0, 0},
      {"+-5", 0, 0},
      {"1.9", 1, 1},
      {"007", 7, 7},
      {"5 6", 5, 5},
      {"２", 0, 0},  // fullwidth digits are not digits
      {"2147483647", 2147483647, kMax32},
      {"2147483648", 2147483648, kMax32},
      {"-2147483649", -2147483649LL, kMin32},
      {"9223372036854775807", kMax64, kMax32},
      {"9223372036854775808", kMax64, kMax32},
      {"99999999999999999999999", kMax64, kMax32},
      {"-9223372036854775808", kMin64, kMin32},
      {"-9223372036854775809", kMin64, kMin32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseInt64(c.text), c.as64);
    EXPECT_EQ(ParseInt32(c.text), c.as32);
  }
}

TEST(ValueRulesTest, ArithmeticIsWrittenBackAsIntegerText) {
  EXPECT_EQ(IntegerText(0), "0");
  EXPECT_EQ(IntegerText(5000.0 + 2500.0), "7500");
  EXPECT_EQ(IntegerText(100.0 - 300.0), "-200");
  // The fraction is cut off toward zero, so -7.9 becomes -7 and not -8.
  EXPECT_EQ(IntegerText(7.9), "7");
  EXPECT_EQ(IntegerText(-7.9), "-7");
  // Converting a double outside the int64_t range, or NaN, is undefined in C++, so these must be
  // caught before the cast.
  EXPECT_EQ(IntegerText(1e30), "9223372036854775807");
  EXPECT_EQ(IntegerText(-1e30), "-9223372036854775808");
  EXPECT_EQ(IntegerText(std::numeric_limits<double>::quiet_NaN()), "0");
  EXPECT_EQ(IntegerText(9007199254740992.0), "9007199254740992");
}

TEST(ValueRulesTest, SaturatingArithmeticIsDefinedForEveryInput) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  // The rows with kMin as b matter most: -kMin does not fit in 64 bits, so a subtraction cannot be
  // done by adding the negated value. 0 - kMin has to clamp to kMax.
  const struct {
    int64_t a, b, sum, difference;
  } cases[] = {
      {5, 3, 8, 2},
      {kMax, 1, kMax, kMax - 1},
      {kMin, -1, kMin, kMin + 1},
      {1728273600, kMin, kMin + 1728273600, kMax},
      {299, 1728273600 - kMax, 299 + 1728273600 - kMax, kMax - 1728273600 + 299},
      {kMax, kMin, -1, kMax},
      {kMin, kMax, -1, kMin},
      {0, kMin, kMin, kMax},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(SaturatingSubtract(c.a, c.b), c.difference) << c.a << " - " << c.b;
  }
  // This is 2^63, one more than kMax. kMax has no exact double and rounds up to this same value,
  // so a range check must treat equality as too large. -2^63 is exactly kMin and fits.
  EXPECT_EQ(SaturatingInt64(9223372036854775808.0), kMax);
  EXPECT_EQ(SaturatingInt64(-9223372036854775808.0), kMin);
  EXPECT_EQ(SaturatingInt64(-1e30), kMin);
  EXPECT_EQ(SaturatingInt64(-7.9), -7);
  EXPECT_EQ(SaturatingInt64(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(ValueRulesTest, TruthIsEqualityWithZhen) {
  // The text must match exactly: a leading blank already makes it false.
  EXPECT_TRUE(IsTrue("真"));
  EXPECT_FALSE(IsTrue("假"));
  EXPECT_FALSE(IsTrue(""));
  EXPECT_FALSE(IsTrue(" 真"));
  EXPECT_FALSE(IsTrue("true"));
}

TEST(ValueRulesTest, DigitsOnly) {
  EXPECT_EQ(DigitsOnly("ab1c23"), "123");
  EXPECT_EQ(DigitsOnly("abc"), "");
  EXPECT_EQ(DigitsOnly(""), "");
  // Digits are gathered from anywhere in the text, but the minus sign and the fullwidth digit are
  // dropped.
  EXPECT_EQ(DigitsOnly("修仙-12号３"), "12");
}

// Only a name written as the game writes an id stands for one: a read of "7" finds none of
// the others.
TEST(ValueRulesTest, IdNumberTakesOnlyTheGamesOwnForm) {
  EXPECT_EQ(IdNumber("7"), 7);
  // Ids run from 1 to the 32-bit maximum; one more, like 0, gives no value.
  EXPECT_EQ(IdNumber("2147483647"), 2147483647);
  for (std::string_view other :
       {"", "0", "07", "+7", " 7", "7 ", "-7", "7a", "2147483648", "99999999999", "１"}) {
    EXPECT_EQ(IdNumber(other), std::nullopt) << other;
  }
}

TEST(ValueRulesTest, PipeListOperations) {
  using namespace pipe_list;
  EXPECT_EQ(Add("|", "7"), "|7|");
  EXPECT_EQ(Add("|7|", "12"), "|7|12|");
  EXPECT_EQ(Add("", "7"), "7|");  // a missing value reads as empty and is appended to as is

  // Removal replaces "|7|" with a single "|", which keeps the bar that the next item needs. Since
  // the bars are part of the search, "1" does not match inside "|12|".
  EXPECT_EQ(RemoveFirst("|7|12|", "7"), "|12|");
  EXPECT_EQ(RemoveFirst("|7|12|", "12"), "|7|");
  EXPECT_EQ(RemoveFirst("|7|12|", "1"), "|7|12|");
  EXPECT_EQ(RemoveFirst("|3|3|", "3"), "|3|");
  EXPECT_EQ(RemoveFirst("|a|", "A"), "|a|");  // case-sensitive
  EXPECT_EQ(RemoveAll("|3|7|9|", "7"), "|3|9|");
  EXPECT_EQ(RemoveAll("|3|7|3|", "3"), "|7|");
  // Left to right, non-overlapping: the second "|3|" shares its "|" with the first.
  EXPECT_EQ(RemoveAll("|3|3|", "3"), "|3|");

  using Items = std::vector<std::string>;
  EXPECT_EQ(pipe_list::Items("|7|12|"), (Items{"7", "12"}));
  EXPECT_EQ(pipe_list::Items("|"), Items{});
  EXPECT_EQ(pipe_list::Items(""), Items{});
  // An empty piece between two bars counts as an item, but the bars at the ends add none, and a
  // list without its closing bar still gives its last item.
  EXPECT_EQ(pipe_list::Items("|7||12|"), (Items{"7", "", "12"}));
  EXPECT_EQ(pipe_list::Items("|7|12"), (Items{"7", "12"}));
  EXPECT_EQ(pipe_list::Items("7|"), Items{"7"});
  EXPECT_EQ(pipe_list::Items("|1:青云|2:亅宗|"), (Items{"1:青云", "2:亅宗"}));

  EXPECT_TRUE(IsEmpty("|"));
  EXPECT_TRUE(IsEmpty(""));
  EXPECT_FALSE(IsEmpty("|7|"));
  // "||" holds one empty item, which agrees with Contains finding "" in it.
  EXPECT_FALSE(IsEmpty("||"));

  EXPECT_TRUE(Contains("|7|12|", "12"));
  EXPECT_FALSE(Contains("|7|12|", "1"));
  EXPECT_FALSE(Contains("|", ""));
  EXPECT_TRUE(Contains("||", ""));
}

TEST(ValueRulesTest, EpochSecondsCountFromEightOClockLocalTime) {
  struct Case {
    LocalDateTime t;
    int64_t seconds;
  };
  // Local time is eight hours ahead of the epoch's zone, so midnight on the first day is -28800.
  // The last row is one past the 32-bit maximum.
  const Case cases[] = {
      {{1970, 1, 1, 8, 0, 0, 0}, 0},
      {{1970, 1, 1, 8, 0, 10, 999}, 10},
      {{1970, 1, 1, 0, 0, 0, 0}, -8 * 3600},
      {{2000, 2, 29, 12, 0, 0, 0}, 951796800},
      {{2024, 10, 7, 12, 0, 0, 0}, 1728273600},
      {{2038, 1, 19, 11, 14, 8, 0}, 2147483648LL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(SecondsSinceEpoch(c.t), c.seconds);
    LocalDateTime back = c.t;
    // Milliseconds are lost on the way to seconds, so the way back can only give zero there.
    back.millisecond = 0;
    EXPECT_EQ(FromSecondsSinceEpoch(c.seconds), back);
  }
}

TEST(ValueRulesTest, DayKeyHasNoLeadingZeros) {
  // Without leading zeros the keys do not sort by date as text: "2024-10-7" comes after
  // "2024-10-10".
  EXPECT_EQ(DayKeyOf({2024, 10, 7, 0, 0, 0, 0}), "2024-10-7");
  EXPECT_EQ(DayKeyOf({2025, 1, 1, 23, 59, 59, 0}), "2025-1-1");
  EXPECT_EQ(DayKeyOf({2025, 12, 31, 0, 0, 0, 0}), "2025-12-31");
}

}  // namespace
}  // namespace yx
