#include "store/player_registry.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "store/player_files.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

class PlayerRegistryTest : public ::testing::Test {
 protected:
  std::string Register(std::string_view openId) {
    Store s = store.Open();
    EXPECT_TRUE(RegisterPlayer(s, openId));
    EXPECT_TRUE(s.Commit().ok);
    return PlayerIdOf(s, openId);
  }

  test::TempDir dir;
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
  dir.WriteFile(
      "修仙ID.ini",
      platform::Utf8ToGbk("[修仙ID]\r\nZERO=0\r\nTEXT=abc\r\n[当前ID数]\r\n当前ID数=5\r\n"));
  EXPECT_EQ(Register("ZERO"), "6");
  EXPECT_EQ(Register("TEXT"), "7");
}

TEST_F(PlayerRegistryTest, AnIdentifierThatCannotBeAKeyIsNeverRegistered) {
  Store s = store.Open();
  for (std::string_view openId : {"", "  ", "a=b", "[x", ";x", "a\r\nb"}) {
    SCOPED_TRACE(openId);
    EXPECT_FALSE(RegisterPlayer(s, openId));
    EXPECT_EQ(PlayerIdOf(s, openId), "");
  }
  ASSERT_TRUE(s.Commit().ok);
  EXPECT_FALSE(dir.Exists("修仙ID.ini"));
}

}  // namespace
}  // namespace yx
