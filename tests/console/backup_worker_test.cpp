#include "console/backup_worker.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "console_fixture.h"
#include "platform/platform.h"

namespace yx::test {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

using Lines = std::vector<std::string>;
const std::string kStarted(kBackupStartedLine);
const std::string kDone(kBackupDoneLine);

class BackupWorkerTest : public ConsoleTest {
 protected:
  BackupWorkerTest() {
    SetSwitch("真");
    Put(files::kCultivation, files::kCultivationSection, "1", "100");
  }
  // Steps a fresh worker through its start delay, first pass and report.
  void RunFirstPass() {
    ASSERT_TRUE(worker_.Start(store_));
    PassWait(kBackupStartDelay);
    PassWait(kBackupReportDelay);
    ExpectWaiting(kBackupInterval);
  }
};

TEST_F(BackupWorkerTest, AnnouncesAfterItsDelayThenCopiesAndReports) {
  ASSERT_TRUE(worker_.Start(store_));
  ExpectWaiting(kBackupStartDelay);
  EXPECT_EQ(log_.Lines(), Lines{});
  EXPECT_FALSE(temp_.Exists("修仙备份"));

  waits_->Advance(kBackupStartDelay);
  ExpectWaiting(kBackupReportDelay);  // the pass is done, its report still to come
  EXPECT_EQ(log_.Lines(), Lines{kStarted});
  EXPECT_EQ(temp_.ReadFile(Backup("2024-10-7/9：00/云岫问道录/玩家修为.ini")),
            temp_.ReadFile(Data("玩家修为.ini")));
  EXPECT_TRUE(temp_.Exists(Backup("2024-10-7/9：00/云岫问道录/修仙设置/修仙备份.ini")));

  waits_->Advance(kBackupReportDelay);
  ExpectWaiting(kBackupInterval);
  EXPECT_EQ(log_.Lines(), (Lines{kStarted, kDone}));
}

TEST_F(BackupWorkerTest, PassesHourlyIntoTheFolderOfTheirHour) {
  RunFirstPass();
  Put(files::kCultivation, files::kCultivationSection, "1", "200");
  waits_->Advance(kBackupInterval);
  PassWait(kBackupReportDelay);
  ExpectWaiting(kBackupInterval);

  EXPECT_EQ(log_.Lines(), (Lines{kStarted, kDone, kDone}));
  // 9:15 + 5 s + 3 s + 1 h: the second pass falls in the ten o'clock hour.
  EXPECT_EQ(temp_.ReadFile(Backup("2024-10-7/10：00/云岫问道录/玩家修为.ini")),
            temp_.ReadFile(Data("玩家修为.ini")));
  EXPECT_NE(temp_.ReadFile(Backup("2024-10-7/9：00/云岫问道录/玩家修为.ini")),
            temp_.ReadFile(Data("玩家修为.ini")));
}

TEST_F(BackupWorkerTest, StopEndsEveryWaitAtOnce) {
  for (Milliseconds stage : {kBackupStartDelay, kBackupReportDelay, kBackupInterval}) {
    SCOPED_TRACE(stage.count());
    ASSERT_TRUE(worker_.Start(store_));
    for (Milliseconds earlier : {kBackupStartDelay, kBackupReportDelay}) {
      if (earlier == stage) break;
      PassWait(earlier);
    }
    ExpectWaiting(stage);
    Lines before = log_.Lines();
    worker_.Stop();  // returns only once the thread is gone
    waits_->Advance(hours(2));
    EXPECT_EQ(log_.Lines(), before);
    EXPECT_EQ(waits_->NextWait(Milliseconds(0)), std::nullopt);
  }
}

TEST_F(BackupWorkerTest, StartUpStartsItOnlyWhenTheSwitchIsOn) {
  SetSwitch("假");
  EXPECT_FALSE(worker_.StartIfSwitchedOn(store_));
  EXPECT_EQ(waits_->NextWait(Milliseconds(0)), std::nullopt);
  SetSwitch("真");
  EXPECT_TRUE(worker_.StartIfSwitchedOn(store_));
  ExpectWaiting(kBackupStartDelay);
}

TEST_F(BackupWorkerTest, SecondStartReplacesTheRunningWorker) {
  ASSERT_TRUE(worker_.Start(store_));
  ExpectWaiting(kBackupStartDelay);
  ASSERT_TRUE(worker_.Start(store_));
  PassWait(kBackupStartDelay);
  ExpectWaiting(kBackupReportDelay);
  EXPECT_EQ(log_.Lines(), Lines{kStarted});  // one worker announced itself, not two
  EXPECT_EQ(waits_->NextWait(Milliseconds(0)), std::nullopt);
}

TEST_F(BackupWorkerTest, TwoStartsInOneHourShareItsFolder) {
  RunFirstPass();
  temp_.WriteFile(Backup("2024-10-7/9：00/云岫问道录/玩家修为.ini"), "stale");
  Put(files::kCultivation, files::kCultivationSection, "1", "300");
  worker_.Stop();
  timeOfDay_->AdvanceSeconds(20 * 60);  // 9:35

  RunFirstPass();
  EXPECT_EQ(temp_.ReadFile(Backup("2024-10-7/9：00/云岫问道录/玩家修为.ini")),
            temp_.ReadFile(Data("玩家修为.ini")));
  EXPECT_FALSE(temp_.Exists(Backup("2024-10-7/10：00")));
}

TEST_F(BackupWorkerTest, SwitchTurnedOffByHandEndsTheWorkerAfterItsHour) {
  RunFirstPass();
  SetSwitch("假");
  Put(files::kCultivation, files::kCultivationSection, "1", "400");
  waits_->Advance(kBackupInterval);

  ASSERT_TRUE(worker_.AwaitEnd(seconds(10)));
  EXPECT_EQ(log_.Lines(), (Lines{kStarted, kDone}));
  EXPECT_FALSE(temp_.Exists(Backup("2024-10-7/10：00")));
  EXPECT_EQ(waits_->NextWait(Milliseconds(0)), std::nullopt);
}

TEST_F(BackupWorkerTest, FailedCopyIsReportedInsteadOfSuccess) {
  temp_.WriteFile("修仙备份", "a file where the backup root should be");
  RunFirstPass();
  Lines lines = log_.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], std::string(kBackupFailedLine) + temp_.PathOf(Backup("2024-10-7/9：00")));
}

// Commands keep committing two files together while the worker copies; every copy must hold
// whole files of one and the same command. Each pass runs beside a burst of commands that has
// already begun when the pass is let go and ends by itself, so the pass gets the lock however
// the two threads are scheduled, and a copy made without the lock overlaps commits.
TEST_F(BackupWorkerTest, CopyHoldsWholeFilesOfOneMoment) {
  constexpr int kCommandsPerBurst = 50;
  int round = 0;
  auto commitBoth = [&] {
    std::string value(20000, static_cast<char>('a' + round++ % 26));
    Store store = store_.Open();
    store.Write("甲.ini", "版本", "值", value);
    store.Write("乙.ini", "版本", "值", value);
    store.Commit();
  };
  ASSERT_TRUE(worker_.Start(store_));
  Milliseconds waiting = kBackupStartDelay;
  for (int pass = 0; pass < 20; ++pass) {
    SCOPED_TRACE(pass);
    ASSERT_EQ(waits_->NextWait(), waiting);
    std::promise<void> burstBegun;
    std::thread commands([&] {
      commitBoth();
      burstBegun.set_value();
      for (int command = 1; command < kCommandsPerBurst; ++command) commitBoth();
    });
    burstBegun.get_future().wait();
    waits_->Advance(waiting);
    std::optional<Milliseconds> next = waits_->NextWait();  // the pass is done
    commands.join();
    ASSERT_EQ(next, kBackupReportDelay);

    LocalDateTime now = timeOfDay_->Now();  // the report follows the pass in the same hour
    std::string copy = Backup("2024-10-" + std::to_string(now.day) + "/" +
                              std::to_string(now.hour) + "：00/云岫问道录/");
    std::optional<std::string> first = temp_.ReadFile(copy + "甲.ini");
    std::optional<std::string> second = temp_.ReadFile(copy + "乙.ini");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(first->size(), platform::Utf8ToGbk("[版本]\r\n值=\r\n").size() + 20000);
    waits_->Advance(kBackupReportDelay);
    waiting = kBackupInterval;
  }
}

}  // namespace
}  // namespace yx::test
