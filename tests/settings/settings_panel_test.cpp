/*
 * Drives the settings panel against files in a test data folder, a log that collects its lines,
 * and waits that the tests advance by hand. The tests go through the panel and then compare file
 * contents, log lines and the worker's waits. Switching the backup touches two things, the stored
 * switch and the running worker. The last tests make writes fail to show what happens to each of
 * them.
 */
#include "settings/settings_panel.h"

#include <gtest/gtest.h>

#include "backup/backup_fixture.h"
#include "platform/platform.h"
#include "world/settings_files.h"

namespace yx::test {
namespace {

using std::chrono::seconds;

const std::string kStarted = "『修仙备份』→启动了一个循环线程！";
const std::string kSwitchedOff = "『修仙备份』→关闭修仙自动备份成功！";

// The settings files as start-up writes them on a fresh data folder.
class SettingsPanelTest : public ConsoleTest {
 protected:
  // The store, worker and log belong to the base class, so they exist before the panel is built on
  // them and outlive it.
  SettingsPanelTest() : panel_(store_, worker_, log_.Function()) {
    Put(files::kPracticeReward, "获得修为", "下限", "2500");
    Put(files::kPracticeReward, "获得修为", "上限", "5000");
    Put(files::kMiningReward, "获得灵石", "下限", "2500");
    Put(files::kMiningReward, "获得灵石", "上限", "5000");
    SetSwitch("假");
  }
  // A file's GBK bytes as UTF-8 text.
  static std::string Gbk(const std::optional<std::string>& bytes) {
    // The marker differs from every expected file text, so a missing file fails the comparison
    // instead of dereferencing an empty optional.
    return bytes ? platform::GbkToUtf8(*bytes) : "(missing)";
  }
  SettingsPanel panel_;
};

TEST_F(SettingsPanelTest, FillsFromTheSettingsFiles) {
  SettingsView fresh = panel_.Fill();
  EXPECT_EQ(fresh.bounds, (std::array<std::string, 4>{"2500", "5000", "2500", "5000"}));
  EXPECT_FALSE(fresh.backupOn);

  SetSwitch("真");
  Put(files::kMiningReward, "获得灵石", "上限", "abc");
  SettingsView changed = panel_.Fill();
  // The panel shows what the file holds, even if it is not a number.
  EXPECT_EQ(changed.bounds[3], "abc");
  EXPECT_TRUE(changed.backupOn);
}

TEST_F(SettingsPanelTest, MissingEntriesFillEmptyAndUntick) {
  temp_.WriteFile(Data("修仙设置/获得修为.ini"), "");
  // The entry is present here but holds 开 instead of 真, and that too must leave the box unticked.
  temp_.WriteFile(Data("修仙设置/修仙备份.ini"), "[修仙备份]\r\n状态=开\r\n");
  SettingsView view = panel_.Fill();
  EXPECT_EQ(view.bounds, (std::array<std::string, 4>{"", "", "2500", "5000"}));
  EXPECT_FALSE(view.backupOn);
}

TEST_F(SettingsPanelTest, SavesOneEntryExactlyAsTyped) {
  ASSERT_TRUE(panel_.SaveEntry(0, "3000"));
  EXPECT_EQ(Gbk(temp_.ReadFile(Data("修仙设置/获得修为.ini"))),
            "[获得修为]\r\n下限=3000\r\n上限=5000\r\n");
  EXPECT_EQ(Get(files::kPracticeReward, "获得修为", "下限"), "3000");

  struct Case {
    size_t index;
    std::string text;
    std::string file;  // the whole file afterwards
  };
  // The order of the cases matters: each save builds on the files left by earlier ones. Case 1
  // still expects the 3000 saved above, and case 3 expects the " 12abc " of case 2.
  for (const Case& c : {
           Case{1, "", "[获得修为]\r\n下限=3000\r\n上限=\r\n"},
           Case{2, " 12abc ", "[获得灵石]\r\n下限= 12abc \r\n上限=5000\r\n"},
           Case{3, "-5", "[获得灵石]\r\n下限= 12abc \r\n上限=-5\r\n"},
       }) {
    SCOPED_TRACE(c.index);
    ASSERT_TRUE(panel_.SaveEntry(c.index, c.text));
    EXPECT_EQ(Gbk(temp_.ReadFile(Data(kSettingsEntries[c.index].file))), c.file);
  }
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{});
}

TEST_F(SettingsPanelTest, RefusedSavesWriteNothing) {
  std::optional<std::string> before = temp_.ReadFile(Data("修仙设置/获得修为.ini"));
  // There are four bounds, 0 to 3, so 4 is the first index out of range.
  EXPECT_FALSE(panel_.SaveEntry(4, "1"));
  // Written as typed, this text would break the entry into two lines of the file. Writes still
  // work at this point, so the refusal comes from the panel.
  EXPECT_FALSE(panel_.SaveEntry(0, "1\r\n2"));
  store_.SetWriteFault([](const std::string&) { return false; });
  EXPECT_FALSE(panel_.SaveEntry(0, "3000"));
  EXPECT_EQ(temp_.ReadFile(Data("修仙设置/获得修为.ini")), before);
}

TEST_F(SettingsPanelTest, TickingStartsTheBackupSilently) {
  ASSERT_TRUE(panel_.SetBackup(true));
  EXPECT_EQ(Get(files::kBackupSwitch, "修仙备份", "状态"), "真");
  ExpectWaiting(seconds(5));
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{});
  waits_->Advance(seconds(5));
  ExpectWaiting(seconds(3));
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{kStarted});
}

TEST_F(SettingsPanelTest, UntickingStopsTheBackupAtOnceAndSaysSo) {
  ASSERT_TRUE(panel_.SetBackup(true));
  PassWait(seconds(5));
  ExpectWaiting(seconds(3));  // a pass has run; its report is pending

  ASSERT_TRUE(panel_.SetBackup(false));
  EXPECT_EQ(Get(files::kBackupSwitch, "修仙备份", "状态"), "假");
  // Two hours is far beyond the pending 3-second wait, so a worker that was still alive would have
  // added its report to the log.
  waits_->Advance(std::chrono::hours(2));
  EXPECT_EQ(log_.Lines(), (std::vector<std::string>{kStarted, kSwitchedOff}));

  // Ticking again starts a fresh worker with its start delay.
  ASSERT_TRUE(panel_.SetBackup(true));
  ExpectWaiting(seconds(5));
}

TEST_F(SettingsPanelTest, FailedSwitchWriteStartsNoBackup) {
  store_.SetWriteFault([](const std::string&) { return false; });
  EXPECT_FALSE(panel_.SetBackup(true));
  // A thread started by mistake has begun its first wait by the time Stop() has joined it.
  worker_.Stop();
  EXPECT_EQ(waits_->NextWait(Milliseconds(0)), std::nullopt);
  EXPECT_EQ(Get(files::kBackupSwitch, "修仙备份", "状态"), "假");
}

// The operator unticked the box: the backup ends even though the switch could not be written,
// and the window is told so.
TEST_F(SettingsPanelTest, UntickingStopsTheBackupEvenWhenTheSwitchCannotBeWritten) {
  ASSERT_TRUE(panel_.SetBackup(true));
  ExpectWaiting(seconds(5));
  store_.SetWriteFault([](const std::string&) { return false; });
  EXPECT_FALSE(panel_.SetBackup(false));
  // Nothing is advanced before this check, so the worker's wait must have ended by the time
  // SetBackup returned.
  EXPECT_EQ(waits_->WaitsUnderWay(), 0u);
  // The file still says on although no worker runs; the false result is what reveals the
  // difference.
  EXPECT_EQ(Get(files::kBackupSwitch, "修仙备份", "状态"), "真");
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{kSwitchedOff});
}

}  // namespace
}  // namespace yx::test
