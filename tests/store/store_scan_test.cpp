// Scans over every player: each name once, as a read sees it, the transaction's own writes
// included, and texts in UTF-8 whatever the file holds.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "store/store.h"
#include "support/temp_dir.h"

namespace yx {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

class StoreScanTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  IniStore store{dir.path()};
};

TEST_F(StoreScanTest, EntriesOncePerKeyAsReadSeesThemWithPendingWrites) {
  dir.WriteFile(
      "玩家修为.ini",
      platform::Utf8ToGbk("[修为]\r\n1=10\r\n; note\r\n2 = 20\r\n1=99\r\n乙=甲\r\n3=丙\r\n"
                          "[其他]\r\n3=30\r\n[修为]\r\n4=40\r\n"));
  Store s = store.Open();
  ASSERT_TRUE(s.Write("玩家修为.ini", "修为", "2", "21"));
  ASSERT_TRUE(s.Write("玩家修为.ini", "修为", "5", "50"));
  s.DeleteKey("玩家修为.ini", "修为", "乙");
  Entries seen;
  s.ForEachEntry("玩家修为.ini", "修为", [&](std::string_view key, std::string_view value) {
    seen.emplace_back(key, value);
  });
  // The second 1 and the second [修为] are never read, so never visited.
  EXPECT_EQ(seen, (Entries{{"1", "10"}, {"2", "21"}, {"3", "丙"}, {"5", "50"}}));
}

// A section large enough to be indexed, each key twice (the second in other letter case):
// every read and the scan see the first line of each key, once.
TEST_F(StoreScanTest, TheFirstOfTwoEntriesWinsInALargeSection) {
  std::string text = "[s]\r\n";
  for (int i = 0; i < 300; ++i)
    text += "k" + std::to_string(i) + "=first" + std::to_string(i) + "\r\n";
  for (int i = 299; i >= 0; --i) text += "K" + std::to_string(i) + "=second\r\n";
  dir.WriteFile("f.ini", text);
  Store s = store.Open();
  Entries expected;
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(s.Read("f.ini", "s", "K" + std::to_string(i)), "first" + std::to_string(i));
    expected.emplace_back("k" + std::to_string(i), "first" + std::to_string(i));
  }
  Entries seen;
  s.ForEachEntry("f.ini", "s", [&](std::string_view key, std::string_view value) {
    seen.emplace_back(key, value);
  });
  EXPECT_EQ(seen, expected);
}

TEST_F(StoreScanTest, SectionsOnceEachWithTheirValue) {
  dir.WriteFile("突破选择.ini",
                platform::Utf8ToGbk("[1]\r\n修炼方向=正常练气\r\n[2]\r\n已选择=真\r\n[3]\r\n"
                                    "修炼方向=无限练气\r\n[1]\r\n修炼方向=无限练气\r\n"));
  Store s = store.Open();
  std::vector<std::pair<std::string, std::optional<std::string>>> seen;
  s.ForEachSection("突破选择.ini", "修炼方向",
                   [&](std::string_view section, std::optional<std::string_view> value) {
                     seen.emplace_back(section,
                                       value ? std::optional<std::string>(*value) : std::nullopt);
                   });
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::pair<std::string, std::optional<std::string>>{"1", "正常练气"}));
  EXPECT_EQ(seen[1], (std::pair<std::string, std::optional<std::string>>{"2", std::nullopt}));
  EXPECT_EQ(seen[2], (std::pair<std::string, std::optional<std::string>>{"3", "无限练气"}));
}

// A change of every entry at once writes what a write per entry writes, sees the command's
// earlier writes, and is seen by its later reads, scans and writes.
TEST_F(StoreScanTest, UpdatingEveryEntryIsAWritePerEntry) {
  const std::string file =
      platform::Utf8ToGbk("[灵石]\r\n1=10\r\n2=x\r\n1=99\r\n; note\r\n3=7\r\n[其他]\r\n4=1\r\n");
  auto addOne = [](std::string_view key, std::string_view value) -> std::optional<std::string> {
    if (key == "2") return std::nullopt;
    return std::to_string(std::stoll(std::string(value)) + 1) + (key == "3" ? "0" : "");
  };
  // Writes after it: one of its entries again, a removal, a new key, another section.
  auto later = [](Store& s) {
    ASSERT_TRUE(s.Write("f.ini", "灵石", "1", "5"));
    s.DeleteKey("f.ini", "灵石", "3");
    ASSERT_TRUE(s.Write("f.ini", "灵石", "9", "90"));
    ASSERT_TRUE(s.Write("f.ini", "其他", "4", "2"));
  };
  for (int round = 0; round < 3; ++round) {
    const bool earlierWrite = round == 1;
    const bool laterWrites = round == 2;
    SCOPED_TRACE(earlierWrite  ? "after a write in the section"
                 : laterWrites ? "before writes"
                               : "alone");
    test::TempDir bulk;
    test::TempDir single;
    for (const test::TempDir* folder : {&bulk, &single}) folder->WriteFile("f.ini", file);
    IniStore bulkStore(bulk.path());
    IniStore singleStore(single.path());
    Store a = bulkStore.Open();
    Store b = singleStore.Open();
    if (earlierWrite) {
      ASSERT_TRUE(a.Write("f.ini", "灵石", "3", "100"));
      ASSERT_TRUE(b.Write("f.ini", "灵石", "3", "100"));
    }
    a.UpdateEachEntry("f.ini", "灵石", addOne);
    std::vector<std::pair<std::string, std::string>> seen;
    b.ForEachEntry("f.ini", "灵石", [&](std::string_view key, std::string_view value) {
      seen.emplace_back(key, value);
    });
    for (const auto& [key, value] : seen) {
      if (std::optional<std::string> next = addOne(key, value))
        b.Write("f.ini", "灵石", key, *next);
    }
    EXPECT_EQ(a.Read("f.ini", "灵石", "3"), b.Read("f.ini", "灵石", "3"));
    EXPECT_EQ(a.Read("f.ini", "灵石", "1"), "11");
    if (laterWrites) {
      later(a);
      later(b);
      Entries scanned[2];
      for (int i = 0; i < 2; ++i) {
        (i == 0 ? a : b).ForEachEntry("f.ini", "灵石", [&](std::string_view k, std::string_view v) {
          scanned[i].emplace_back(k, v);
        });
      }
      EXPECT_EQ(scanned[0], scanned[1]);
      EXPECT_EQ(scanned[0], (Entries{{"1", "5"}, {"2", "x"}, {"9", "90"}}));
    }
    ASSERT_TRUE(a.Commit().ok);
    ASSERT_TRUE(b.Commit().ok);
    EXPECT_EQ(bulk.ReadFile("f.ini"), single.ReadFile("f.ini"));
  }
}

TEST_F(StoreScanTest, MissingFileOrSectionVisitsNothing) {
  Store s = store.Open();
  int visits = 0;
  s.ForEachEntry("无.ini", "修为", [&](std::string_view, std::string_view) { ++visits; });
  s.ForEachSection("无.ini", "k",
                   [&](std::string_view, std::optional<std::string_view>) { ++visits; });
  EXPECT_EQ(visits, 0);
}

}  // namespace
}  // namespace yx
