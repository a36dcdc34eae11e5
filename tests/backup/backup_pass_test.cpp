/*
 * Checks where a backup pass puts its copy and which moment that copy stands for. The root comes
 * from the deployment file or a default; below it lie a day folder, an hour folder and the copy
 * under the data folder's own name. RunBackupPass takes both the root and the time from the store,
 * so the tests steer it by writing settings with Put and by the fixture's fixed clock. The last
 * test opens a second store on the same folder and commits from inside the first one's step hook,
 * which gives two writers a repeatable order.
 */
#include "backup/backup_pass.h"

#include <gtest/gtest.h>

#include "backup/backup_fixture.h"
#include "platform/platform.h"
#include "world/player_files.h"
#include "world/settings_files.h"

namespace yx::test {
namespace {

using BackupPassTest = ConsoleTest;

// Windows does not allow an ASCII colon in a file name, so the full-width one has to stay.
TEST(HourFolderName, IsTheUnpaddedHourWithAFullWidthColon) {
  EXPECT_EQ(HourFolderName(0), "0：00");
  EXPECT_EQ(HourFolderName(9), "9：00");
  EXPECT_EQ(HourFolderName(23), "23：00");
}

TEST_F(BackupPassTest, CopiesIntoDayAndHourFoldersUnderTheRoot) {
  Put(files::kCultivation, files::kCultivationSection, "1", "100");
  StopSignal stop;
  BackupPassResult result = RunBackupPass(store_, stop);
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(temp_.ReadFile(Backup("2024-10-7/9：00/云岫问道录/玩家修为.ini")),
            temp_.ReadFile(Data("玩家修为.ini")));
}

TEST_F(BackupPassTest, RootComesFromTheDeploymentFile) {
  struct Case {
    std::string configured;
    std::string expected;  // relative to the temporary folder
  };
  const std::string absolute = temp_.PathOf("别处/备份");
  const std::string windowsStyle = temp_.PathOf("别处\\窗口");
  // An absolute root is used as it stands, with backslashes turned into slashes and a trailing one
  // dropped. A relative root is taken from the folder that holds 插件数据, which is the temporary
  // folder here.
  for (const Case& c : {Case{absolute, "别处/备份"}, Case{windowsStyle + "\\", "别处/窗口"},
                        Case{"相对\\备份", "相对/备份"}}) {
    SCOPED_TRACE(c.configured);
    Put(files::kDeployment, files::kDeploymentSection, files::kBackupRootKey, c.configured);
    Store store = store_.Open();
    EXPECT_EQ(BackupRoot(store), temp_.PathOf(c.expected));
  }
}

TEST_F(BackupPassTest, RootDefaultsWhenTheDeploymentFileNamesNone) {
#ifdef _WIN32
  const std::string expected = "C:/Users/Administrator/Desktop/修仙备份";
#else
  const std::string expected = temp_.PathOf("修仙备份");  // beside 插件数据
#endif
  // A lone blank counts as no root, the same as an empty value. Deleting the key below covers the
  // case where the entry is missing altogether.
  for (std::string_view value : {"", " "}) {
    Put(files::kDeployment, files::kDeploymentSection, files::kBackupRootKey, value);
    Store store = store_.Open();
    EXPECT_EQ(BackupRoot(store), expected);
  }
  Store store = store_.Open();
  store.DeleteKey(files::kDeployment, files::kDeploymentSection, files::kBackupRootKey);
  EXPECT_EQ(BackupRoot(store), expected);
}

// Goes up two levels from the data folder, with or without a slash at the end, and answers with
// forward slashes: C:\机器人\插件数据\云岫问道录 gives C:/机器人.
TEST(RunFolderOf, IsTheFolderHoldingTheDataFolders) {
  EXPECT_EQ(RunFolderOf("/srv/bot/插件数据/云岫问道录/"), "/srv/bot");
  EXPECT_EQ(RunFolderOf("C:\\机器人\\插件数据\\云岫问道录"), "C:/机器人");
}

TEST_F(BackupPassTest, BackupRootInsideTheDataFolderIsNotCopiedIntoItself) {
  Put(files::kDeployment, "部署", "备份目录", temp_.PathOf(Data("备份")));
  StopSignal stop;
  EXPECT_TRUE(RunBackupPass(store_, stop).ok);
  // The second pass is the one that could go wrong: only now does the data folder hold a finished
  // backup that might be copied into the new one.
  EXPECT_TRUE(RunBackupPass(store_, stop).ok);
  std::string copy = Data("备份/2024-10-7/9：00/云岫问道录/");
  EXPECT_TRUE(temp_.Exists(copy + "修仙设置/部署.ini"));
  EXPECT_FALSE(temp_.Exists(copy + "备份"));
}

// Another process on the folder commits while the pass reads its files (at the store's step
// after each file's read): the copy is still of the snapshot's moment, taken again when the
// other rewrote whole a file this process never read, and refused with a reason when every
// snapshot of the pass was overtaken so.
TEST_F(BackupPassTest, ACopyBesideAnotherProcessIsOfOneMomentOrSaysItIsNot) {
  // The first kind changes single entries in two files, the other two rewrite every entry of 修为:
  // kRewritesOnce at the first read only, kRewritesEveryTime at each read.
  enum class Other { kGrantsInTwoFiles, kRewritesOnce, kRewritesEveryTime };
  struct Case {
    const char* name;
    Other other;
  };
  for (const Case& c :
       {Case{"grants 修为 and 灵石 in one command", Other::kGrantsInTwoFiles},
        Case{"rewrites a file whole under the first snapshot", Other::kRewritesOnce},
        Case{"rewrites it under every snapshot", Other::kRewritesEveryTime}}) {
    SCOPED_TRACE(c.name);
    // Written by hand: this process never read them.
    std::string cultivation = "[修为]\r\n";
    for (int id = 1; id <= 30; ++id) cultivation += std::to_string(id) + "=100\r\n";
    temp_.WriteFile(Data("玩家修为.ini"), platform::Utf8ToGbk(cultivation));
    temp_.WriteFile(Data("玩家灵石.ini"), platform::Utf8ToGbk("[灵石]\r\n1=5\r\n"));
    // The bytes as they stand before the pass, which the copy must still show in the first case
    // although both files change while it runs.
    const std::string before[] = {*temp_.ReadFile(Data("玩家修为.ini")),
                                  *temp_.ReadFile(Data("玩家灵石.ini"))};
    IniStore other(store_.folder());
    { Store s = other.Open(); }
    int reads = 0;
    std::string lastOthers;
    store_.SetStepHook([&](std::string_view step, const std::string&) {
      // Only the step after a file's read is used; returning true lets the pass go on at the
      // others as well.
      if (step != "read") return true;
      ++reads;
      Store s = other.Open();
      if (c.other == Other::kGrantsInTwoFiles) {
        s.Write(files::kCultivation, files::kCultivationSection, "1", std::to_string(200 + reads));
        s.Write(files::kStones, files::kStonesSection, "1", std::to_string(300 + reads));
      } else if (c.other == Other::kRewritesEveryTime || reads == 1) {
        s.UpdateEachEntry(files::kCultivation, files::kCultivationSection,
                          [&](std::string_view, std::string_view value) {
                            // Adds one digit to each value, so no entry keeps its old text: 100
                            // becomes 1001 at the first read and, when rewritten every time, 10012
                            // at the second.
                            return std::optional(std::string(value) + std::to_string(reads % 10));
                          });
      }
      EXPECT_TRUE(s.Commit().ok);
      return true;
    });
    StopSignal stop;
    const BackupPassResult result = RunBackupPass(store_, stop);
    // The hook holds references to this round's locals, so it has to come off before they go out
    // of scope.
    store_.SetStepHook(nullptr);
    const std::string copy = Backup("2024-10-7/9：00/云岫问道录/");
    switch (c.other) {
      case Other::kGrantsInTwoFiles:
        EXPECT_TRUE(result.ok) << result.failedPath;
        EXPECT_EQ(temp_.ReadFile(copy + "玩家修为.ini"), before[0]);
        EXPECT_EQ(temp_.ReadFile(copy + "玩家灵石.ini"), before[1]);
        break;
      case Other::kRewritesOnce:
        // The second snapshot's moment: after the rewrite, which this process then read.
        EXPECT_TRUE(result.ok) << result.failedPath;
        EXPECT_NE(temp_.ReadFile(copy + "玩家修为.ini"), before[0]);
        // The rewriting stopped after the first read, so the data file now stands as it did at the
        // second snapshot and can be compared directly.
        EXPECT_EQ(temp_.ReadFile(copy + "玩家修为.ini"), temp_.ReadFile(Data("玩家修为.ini")));
        break;
      case Other::kRewritesEveryTime:
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.failedPath.find("玩家修为.ini（另一个程序在备份读取时改写了它"),
                  std::string::npos)
            << result.failedPath;
        // The clock has not moved, so the earlier cases left their manifest in this same hour
        // folder; the failed pass must have removed it, not merely written none.
        EXPECT_FALSE(temp_.Exists(Backup("2024-10-7/9：00/备份清单.txt")));
        break;
    }
  }
}

}  // namespace
}  // namespace yx::test
