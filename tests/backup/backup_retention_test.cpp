#include "backup/backup_retention.h"

#include <gtest/gtest.h>

#include "backup/backup_fixture.h"
#include "world/settings_files.h"

namespace yx::test {
namespace {

using BackupRetentionTest = ConsoleTest;

// Today is 2024-10-7 (the fixture's clock). With 7 days kept, 2024-9-30 is the oldest day
// that stays.
TEST_F(BackupRetentionTest, RemovesOnlyExpiredDateFoldersOfTheGame) {
  struct Entry {
    std::string path;  // under the root; a trailing "/" makes a folder, anything else a file
    bool removed;
  } entries[] = {
      {"2024-10-7/9：00/", false},   // today
      {"2024-9-30/23：00/", false},  // 7 days back
      {"2024-9-29/0：00/", true},    // 8 days back
      {"2024-9-28/", true},          // empty: nothing in it but hour folders
      {"2023-1-1/5：00/", true},
      {"2024-10-8/1：00/", false},       // a day to come (a clock set back)
      {"2024-09-01/1：00/", false},      // leading zeros: not the game's name
      {"2024-2-30/1：00/", false},       // no such day
      {"2024-9-1/我的照片.jpg", false},  // a file of the operator's inside
      {"2024-9-2/杂物/", false},         // a folder that is no hour folder
      {"2024-9-3", false},               // a file named like a day
      {"照片/", false},
  };
  for (const Entry& entry : entries) {
    if (entry.path.back() == '/') {
      temp_.MakeDirectory(Backup(entry.path));
    } else {
      temp_.WriteFile(Backup(entry.path), "x");
    }
  }
  RetentionResult result = RemoveExpiredBackups(temp_.PathOf("修仙备份"), kMorning, 7);
  EXPECT_EQ(result.removed, (std::vector<std::string>{"2023-1-1", "2024-9-28", "2024-9-29"}));
  EXPECT_TRUE(result.notRemoved.empty());
  for (const Entry& entry : entries) {
    EXPECT_EQ(temp_.Exists(Backup(entry.path)), !entry.removed) << entry.path;
  }
  EXPECT_EQ(RetentionLogLine(7, result),
            "『修仙备份』→保留7天，已删除旧备份：2023-1-1、2024-9-28、2024-9-29");
}

TEST_F(BackupRetentionTest, KeepsEverythingWithoutAWholeNumberOfDays) {
  struct Case {
    const char* value;
    int64_t days;
  } cases[] = {{"7", 7}, {" 30 ", 30}, {"", 0}, {"0", 0}, {"7天", 0}, {"-3", 0}, {"abc", 0}};
  for (const Case& c : cases) {
    Put(files::kDeployment, files::kDeploymentSection, files::kKeepDaysKey, c.value);
    Store store = store_.Open();
    EXPECT_EQ(BackupKeepDays(store), c.days) << c.value;
  }
  Store store = store_.Open();
  store.DeleteKey(files::kDeployment, files::kDeploymentSection, files::kKeepDaysKey);
  EXPECT_EQ(BackupKeepDays(store), 0);

  temp_.MakeDirectory(Backup("2020-1-1/3：00"));
  EXPECT_TRUE(RemoveExpiredBackups(temp_.PathOf("修仙备份"), kMorning, 0).removed.empty());
  EXPECT_TRUE(temp_.Exists(Backup("2020-1-1/3：00")));
}

TEST_F(BackupRetentionTest, FollowsOnlyACompletePass) {
  Put(files::kDeployment, files::kDeploymentSection, files::kKeepDaysKey, "7");
  temp_.MakeDirectory(Backup("2024-9-1/8：00"));

  StopSignal stopped;
  stopped.Raise();
  BackupPassResult abandoned = RunBackupPass(store_, stopped);
  EXPECT_FALSE(abandoned.ok);
  EXPECT_EQ(abandoned.retentionLine, "");
  EXPECT_TRUE(temp_.Exists(Backup("2024-9-1/8：00")));

  StopSignal running;
  BackupPassResult done = RunBackupPass(store_, running);
  EXPECT_TRUE(done.ok);
  EXPECT_EQ(done.retentionLine, "『修仙备份』→保留7天，已删除旧备份：2024-9-1");
  EXPECT_FALSE(temp_.Exists(Backup("2024-9-1")));
  EXPECT_TRUE(temp_.Exists(Backup("2024-10-7/9：00/云岫问道录")));

  EXPECT_EQ(RunBackupPass(store_, running).retentionLine, "") << "nothing more to remove";
}

// The host log names what a pass removed, once, after its success line; a pass that removed
// nothing adds no line.
TEST_F(BackupRetentionTest, TheWorkerLogsWhatItRemoved) {
  SetSwitch("真");
  Put(files::kDeployment, files::kDeploymentSection, files::kKeepDaysKey, "7");
  temp_.MakeDirectory(Backup("2024-9-1/8：00"));
  ASSERT_TRUE(worker_.Start(store_));
  PassWait(kBackupStartDelay);
  PassWait(kBackupReportDelay);
  ExpectWaiting(kBackupInterval);
  waits_->Advance(kBackupInterval);
  PassWait(kBackupReportDelay);
  ExpectWaiting(kBackupInterval);
  worker_.Stop();
  EXPECT_EQ(log_.Lines(), (std::vector<std::string>{
                              std::string(kBackupStartedLine),
                              std::string(kBackupDoneLine),
                              "『修仙备份』→保留7天，已删除旧备份：2024-9-1",
                              std::string(kBackupDoneLine),
                          }));
}

}  // namespace
}  // namespace yx::test
