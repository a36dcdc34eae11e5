/*
 * Runs player registration against real INI files in a temporary folder and checks both the
 * numbers handed out and the exact GBK bytes left on disk. A registration goes through an opened
 * Store and reaches the files at Commit, so the tests commit before they compare file contents.
 * The cases cover numbering, refusal of unusable identifiers or counters, and the trimming of a
 * player number given as an argument.
 */
#include "store/player_registry.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "store/player_files.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

class PlayerRegistryTest : public ::testing::Test {
 protected:
  // Also passes for an identifier that is already registered, since that too yields kRegistered;
  // the returned number then shows whether the old entry was kept.
  std::string Register(std::string_view openId) {
    Store s = store.Open();
    EXPECT_EQ(RegisterPlayer(s, openId), Registration::kRegistered);
    EXPECT_TRUE(s.Commit().ok);
    return PlayerIdOf(s, openId);
  }

  test::TempDir dir;
  // Must stay declared after dir: members are initialized in declaration order, and the path comes
  // from dir.
  IniStore store{dir.path()};
};

TEST_F(PlayerRegistryTest, FirstSenderGetsOneAndStartsAtZero) {
  EXPECT_EQ(Register("OPENID_A"), "1");
  EXPECT_EQ(dir.ReadFile("修仙ID.ini"),
            platform::Utf8ToGbk("[修仙ID]\r\nOPENID_A=1\r\n[当前ID数]\r\n当前ID数=1\r\n"));
  EXPECT_EQ(dir.ReadFile("玩家修为.ini"), platform::Utf8ToGbk("[修为]\r\n1=0\r\n"));
  EXPECT_EQ(dir.ReadFile("玩家灵石.ini"), platform::Utf8ToGbk("[灵石]\r\n1=0\r\n"));
  EXPECT_FALSE(dir.Exists("修仙境界.ini"));
}

TEST_F(PlayerRegistryTest, NumbersFollowFirstContactAndNeverChange) {
  EXPECT_EQ(Register("A"), "1");
  EXPECT_EQ(Register("B"), "2");
  {
    Store s = store.Open();
    s.Write(files::kCultivation, files::kCultivationSection, "1", "900");
    ASSERT_TRUE(s.Commit().ok);
  }
  EXPECT_EQ(Register("A"), "1");  // a second message changes nothing
  Store s = store.Open();
  EXPECT_EQ(s.Read(files::kCultivation, files::kCultivationSection, "1"), "900");
  EXPECT_EQ(s.Read(files::kIds, files::kCounterSection, files::kCounterKey), "2");
}

TEST_F(PlayerRegistryTest, IdentifiersDifferingOnlyInCaseShareANumber) {
  EXPECT_EQ(Register("abcDEF"), "1");
  EXPECT_EQ(Register("ABCdef"), "1");
}

TEST_F(PlayerRegistryTest, AnEntryBelowOneCountsAsUnregistered) {
  // Neither 0 nor abc counts as a number, so both identifiers draw from the counter: 5 gives 6,
  // then 7.
  dir.WriteFile(
      "修仙ID.ini",
      platform::Utf8ToGbk("[修仙ID]\r\nZERO=0\r\nTEXT=abc\r\n[当前ID数]\r\n当前ID数=5\r\n"));
  EXPECT_EQ(Register("ZERO"), "6");
  EXPECT_EQ(Register("TEXT"), "7");
}

TEST_F(PlayerRegistryTest, AnIdentifierThatCannotBeAKeyIsNeverRegistered) {
  Store s = store.Open();
  // All refusals share one Store, so the commit below has nothing to write and the file is never
  // created.
  for (std::string_view openId : {"", "  ", "a=b", "[x", ";x", "a\r\nb"}) {
    SCOPED_TRACE(openId);
    EXPECT_EQ(RegisterPlayer(s, openId), Registration::kUnkeyable);
    EXPECT_EQ(PlayerIdOf(s, openId), "");
  }
  ASSERT_TRUE(s.Commit().ok);
  EXPECT_FALSE(dir.Exists("修仙ID.ini"));
}

// Past 2^53 the counter's +1 in double precision gives the same number twice, and 64-bit
// saturation does so at the top; a counter below 0 climbs back onto numbers that are given.
TEST_F(PlayerRegistryTest, ACounterThatGivesNoNewNumberRegistersNobody) {
  const struct {
    std::string_view counter;
    std::string_view next;  // "" when nobody can be registered
  } cases[] = {
      {"9007199254740991", "9007199254740992"},
      {"9007199254740992", ""},
      {"9223372036854775807", ""},
      {"99999999999999999999", ""},
      {"-1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    const std::string before = "[当前ID数]\r\n当前ID数=" + std::string(c.counter) + "\r\n";
    // Replacing the whole file drops the NEW entry that the first case saved; otherwise later
    // cases would find it already registered.
    dir.WriteFile("修仙ID.ini", platform::Utf8ToGbk(before));
    Store s = store.Open();
    if (c.next.empty()) {
      EXPECT_EQ(RegisterPlayer(s, "NEW"), Registration::kNumbersExhausted);
    } else {
      EXPECT_EQ(RegisterPlayer(s, "NEW"), Registration::kRegistered);
    }
    EXPECT_EQ(PlayerIdOf(s, "NEW"), c.next);
    ASSERT_TRUE(s.Commit().ok);
    if (c.next.empty()) {
      EXPECT_EQ(dir.ReadFile("修仙ID.ini"), platform::Utf8ToGbk(before));
    }
  }
}

TEST_F(PlayerRegistryTest, ANamedPlayerIsTrimmedAsTheStoreTrimsAKey) {
  // Leading control characters are dropped, but at the end only blanks such as space, tab and \v
  // are; a trailing \n, \r, \x01 or \x7F makes the result empty. The literal "\x01" "4" is split
  // because \x014 would be read as one character.
  const struct {
    std::string_view argument;
    std::string_view named;
  } cases[] = {
      {"4", "4"},
      {"4\t", "4"},
      {"\t4", "4"},
      {"\n4", "4"},
      {"\x01"
       "4",
       "4"},
      {" 4 \v", "4"},
      {"4\n", ""},
      {"4\r", ""},
      {"4\x01", ""},
      {"4\x7F", ""},
      {"4\t\x01", ""},
      {"4\t5", ""},
      {"", ""},
      {"\t", ""},
      {"１２", "１２"},
  };
  for (const auto& c : cases) {
    // PrintToString shows control characters as escapes, so a failing case can be identified.
    EXPECT_EQ(NamedPlayerId(c.argument), c.named) << testing::PrintToString(c.argument);
  }
}

}  // namespace
}  // namespace yx
