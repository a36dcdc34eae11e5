#include "backup/backup_pass.h"

#include <gtest/gtest.h>

#include "backup/backup_fixture.h"
#include "world/player_files.h"
#include "world/settings_files.h"

namespace yx::test {
namespace {

using BackupPassTest = ConsoleTest;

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
  for (std::string_view value : {"", " "}) {
    Put(files::kDeployment, files::kDeploymentSection, files::kBackupRootKey, value);
    Store store = store_.Open();
    EXPECT_EQ(BackupRoot(store), expected);
  }
  Store store = store_.Open();
  store.DeleteKey(files::kDeployment, files::kDeploymentSection, files::kBackupRootKey);
  EXPECT_EQ(BackupRoot(store), expected);
}

TEST(RunFolderOf, IsTheFolderHoldingTheDataFolders) {
  EXPECT_EQ(RunFolderOf("/srv/bot/插件数据/云岫问道录/"), "/srv/bot");
  EXPECT_EQ(RunFolderOf("C:\\机器人\\插件数据\\云岫问道录"), "C:/机器人");
}

TEST_F(BackupPassTest, BackupRootInsideTheDataFolderIsNotCopiedIntoItself) {
  Put(files::kDeployment, "部署", "备份目录", temp_.PathOf(Data("备份")));
  StopSignal stop;
  EXPECT_TRUE(RunBackupPass(store_, stop).ok);
  EXPECT_TRUE(RunBackupPass(store_, stop).ok);
  std::string copy = Data("备份/2024-10-7/9：00/云岫问道录/");
  EXPECT_TRUE(temp_.Exists(copy + "修仙设置/部署.ini"));
  EXPECT_FALSE(temp_.Exists(copy + "备份"));
}

}  // namespace
}  // namespace yx::test
