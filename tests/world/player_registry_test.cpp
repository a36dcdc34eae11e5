#include "world/player_registry.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "support/temp_dir.h"
#include "world/player_files.h"
#include "world/registry_files.h"

namespace yx {
namespace {

class PlayerRegistryTest : public ::testing::Test {
 protected:
  std::string Register(std::string_view openId, Registration outcome = Registration::kRegistered) {
    Store s = store.Open();
    EXPECT_EQ(RegisterPlayer(s, openId), outcome);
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
    EXPECT_EQ(RegisterPlayer(s, openId), Registration::kUnkeyable);
    EXPECT_EQ(PlayerIdOf(s, openId), "");
  }
  ASSERT_TRUE(s.Commit().ok);
  EXPECT_FALSE(dir.Exists("修仙ID.ini"));
}

// PlayerIds are 32-bit numbers: a counter at 2147483647 or beyond gives none (a 64-bit read, so
// that no saturation gives the top number twice).
TEST_F(PlayerRegistryTest, ACounterThatGivesNoNewNumberRegistersNobody) {
  const struct {
    std::string_view counter;
    std::string_view next;  // "" when nobody can be registered
  } cases[] = {
      {"2147483646", "2147483647"}, {"2147483647", ""},           {"2147483648", ""},
      {"9223372036854775807", ""},  {"99999999999999999999", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    const std::string before = "[当前ID数]\r\n当前ID数=" + std::string(c.counter) + "\r\n";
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

// A counter lowered, removed, emptied, unreadable or below 0 by hand never gives a number in
// use: the new player gets the one above the highest PlayerId, and the counter holds it.
TEST_F(PlayerRegistryTest, ACounterBehindThePlayerIdsInUseGivesTheNextFreeNumber) {
  const struct {
    std::string_view counterLine;  // "" for none
    std::string_view next;
    Registration outcome;
  } cases[] = {
      {"", "4", Registration::kRegisteredPastCounter},
      {"当前ID数=\r\n", "4", Registration::kRegisteredPastCounter},
      {"当前ID数=1e3\r\n", "4", Registration::kRegisteredPastCounter},
      {"当前ID数=2\r\n", "4", Registration::kRegisteredPastCounter},
      {"当前ID数=-7\r\n", "4", Registration::kRegisteredPastCounter},
      {"当前ID数=abc\r\n", "4", Registration::kRegisteredPastCounter},
      {"当前ID数=3\r\n", "4", Registration::kRegistered},
      {"当前ID数=9\r\n", "10", Registration::kRegistered},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counterLine);
    // 3 is the highest in use; 99999999999 is beyond every PlayerId and names no player.
    dir.WriteFile("修仙ID.ini",
                  platform::Utf8ToGbk("[修仙ID]\r\nA=1\r\nC=3\r\nB=2\r\nX=99999999999\r\n"
                                      "[当前ID数]\r\n" +
                                      std::string(c.counterLine)));
    {
      Store s = store.Open();
      EXPECT_EQ(RegisterPlayer(s, "NEW"), c.outcome);
      EXPECT_EQ(PlayerIdOf(s, "NEW"), c.next);
      EXPECT_EQ(s.Read(files::kIds, files::kCounterSection, files::kCounterKey), c.next);
      ASSERT_TRUE(s.Commit().ok);
    }
    EXPECT_EQ(Register("NEXT"), std::to_string(std::stoi(std::string(c.next)) + 1));
  }
}

// The highest PlayerId is found once per version of the file: a hand edit that the store reads
// anew is seen at once, and the numbers registration itself gives are covered by the counter.
TEST_F(PlayerRegistryTest, TheHighestPlayerIdFollowsEditsOnDisk) {
  EXPECT_EQ(Register("A"), "1");
  EXPECT_EQ(Register("B"), "2");
  // By hand: player 40 added and the counter taken back to 1, the file read anew.
  dir.WriteFile("修仙ID.ini", platform::Utf8ToGbk("[修仙ID]\r\nA=1\r\nB=2\r\nZ=40\r\n"
                                                  "[当前ID数]\r\n当前ID数=1\r\n"));
  EXPECT_EQ(Register("C", Registration::kRegisteredPastCounter), "41");
  EXPECT_EQ(Register("D"), "42");
  dir.WriteFile("修仙ID.ini", platform::Utf8ToGbk("[修仙ID]\r\nA=1\r\nB=2\r\nZ=40\r\nC=41\r\n"
                                                  "D=42\r\nY=77\r\n[当前ID数]\r\n"));
  EXPECT_EQ(Register("E", Registration::kRegisteredPastCounter), "78");
}

TEST_F(PlayerRegistryTest, ANamedPlayerIsTrimmedAsTheStoreTrimsAKey) {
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
    EXPECT_EQ(NamedPlayerId(c.argument), c.named) << testing::PrintToString(c.argument);
  }
}

}  // namespace
}  // namespace yx
