#include "backup/backup_worker.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "backup/backup_fixture.h"
#include "platform/platform.h"
#include "world/player_files.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace yx::test {
namespace {

using std::chrono::hours;
using std::chrono::seconds;

using Lines = std::vector<std::string>;
// Operators' log readers look for these lines, and the waits are what operators were told.
const std::string kStarted = "『修仙备份』→启动了一个循环线程！";
const std::string kDone = "『修仙备份』→自动备份成功";
const std::string kFailed = "『修仙备份』→自动备份失败：";
constexpr Milliseconds kStartDelay = seconds(5);
constexpr Milliseconds kReportDelay = seconds(3);
constexpr Milliseconds kInterval = hours(1);

// The fixture's manual clock, also keeping the worker's stop signal and telling when a wait has
// ended, so a test can act while the worker is between two waits and see its stop raised.
class WatchedClock final : public WaitClock {
 public:
  explicit WatchedClock(std::shared_ptr<ManualWaitClock> inner) : inner_(std::move(inner)) {}

  bool WaitFor(Milliseconds duration, StopSignal& stop) override {
    {
      std::lock_guard lock(mutex_);
      signal_ = &stop;
    }
    bool passed = inner_->WaitFor(duration, stop);
    std::lock_guard lock(mutex_);
    ++ended_;
    changed_.notify_all();
    return passed;
  }
  void AwaitWaitsEnded(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ended_ >= count; });
  }
  // Only while the worker's thread is still being stopped, so its signal exists.
  void AwaitStopRaised() {
    StopSignal* signal = nullptr;
    {
      std::lock_guard lock(mutex_);
      signal = signal_;
    }
    signal->WaitUntil([] { return false; }, std::nullopt);
  }

 private:
  std::shared_ptr<ManualWaitClock> inner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  StopSignal* signal_ = nullptr;
  int ended_ = 0;
};

class BackupWorkerTest : public ConsoleTest {
 protected:
  BackupWorkerTest() {
    SetSwitch("真");
    Put(files::kCultivation, files::kCultivationSection, "1", "100");
  }
  // Steps a fresh worker through its start delay, first pass and report.
  void RunFirstPass() {
    ASSERT_TRUE(worker_.Start(store_));
    PassWait(kStartDelay);
    PassWait(kReportDelay);
    ExpectWaiting(kInterval);
  }
};

TEST_F(BackupWorkerTest, AnnouncesAfterItsDelayThenCopiesAndReports) {
  ASSERT_TRUE(worker_.Start(store_));
  ExpectWaiting(kStartDelay);
  EXPECT_EQ(log_.Lines(), Lines{});
  EXPECT_FALSE(temp_.Exists("修仙备份"));

  waits_->Advance(kStartDelay);
  ExpectWaiting(kReportDelay);  // the pass is done, its report still to come
  EXPECT_EQ(log_.Lines(), Lines{kStarted});
  EXPECT_EQ(temp_.ReadFile(Backup("2024-10-7/9：00/云岫问道录/玩家修为.ini")),
            temp_.ReadFile(Data("玩家修为.ini")));
  EXPECT_TRUE(temp_.Exists(Backup("2024-10-7/9：00/云岫问道录/修仙设置/修仙备份.ini")));

  waits_->Advance(kReportDelay);
  ExpectWaiting(kInterval);
  EXPECT_EQ(log_.Lines(), (Lines{kStarted, kDone}));
}

TEST_F(BackupWorkerTest, PassesHourlyIntoTheFolderOfTheirHour) {
  RunFirstPass();
  Put(files::kCultivation, files::kCultivationSection, "1", "200");
  waits_->Advance(kInterval);
  PassWait(kReportDelay);
  ExpectWaiting(kInterval);

  EXPECT_EQ(log_.Lines(), (Lines{kStarted, kDone, kDone}));
  // 9:15 + 5 s + 3 s + 1 h: the second pass falls in the ten o'clock hour.
  EXPECT_EQ(temp_.ReadFile(Backup("2024-10-7/10：00/云岫问道录/玩家修为.ini")),
            temp_.ReadFile(Data("玩家修为.ini")));
  EXPECT_NE(temp_.ReadFile(Backup("2024-10-7/9：00/云岫问道录/玩家修为.ini")),
            temp_.ReadFile(Data("玩家修为.ini")));
}

TEST_F(BackupWorkerTest, StopEndsEveryWaitAtOnce) {
  for (Milliseconds stage : {kStartDelay, kReportDelay, kInterval}) {
    SCOPED_TRACE(stage.count());
    ASSERT_TRUE(worker_.Start(store_));
    for (Milliseconds earlier : {kStartDelay, kReportDelay}) {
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
  // A thread started by mistake has begun its first wait by the time Stop() has joined it.
  worker_.Stop();
  EXPECT_EQ(waits_->NextWait(Milliseconds(0)), std::nullopt);
  SetSwitch("真");
  EXPECT_TRUE(worker_.StartIfSwitchedOn(store_));
  ExpectWaiting(kStartDelay);
}

TEST_F(BackupWorkerTest, SecondStartReplacesTheRunningWorker) {
  ASSERT_TRUE(worker_.Start(store_));
  ExpectWaiting(kStartDelay);
  ASSERT_TRUE(worker_.Start(store_));
  ExpectWaiting(kStartDelay);
  EXPECT_EQ(waits_->WaitsUnderWay(), 1u);  // the first worker's wait ended with it
  waits_->Advance(kStartDelay);
  ExpectWaiting(kReportDelay);
  EXPECT_EQ(log_.Lines(), Lines{kStarted});  // one worker announced itself, not two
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
  waits_->Advance(kInterval);

  ASSERT_TRUE(worker_.AwaitEnd(std::chrono::minutes(1)));
  EXPECT_EQ(log_.Lines(), (Lines{kStarted, kDone}));
  EXPECT_FALSE(temp_.Exists(Backup("2024-10-7/10：00")));
  EXPECT_EQ(waits_->NextWait(Milliseconds(0)), std::nullopt);
}

TEST_F(BackupWorkerTest, FailedCopyIsReportedInsteadOfSuccess) {
  temp_.WriteFile("修仙备份", "a file where the backup root should be");
  RunFirstPass();
  Lines lines = log_.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], kFailed + temp_.PathOf(Backup("2024-10-7/9：00")));
}

// A command holds the lock while the worker's pass waits for it; the stop raised meanwhile is
// honoured as soon as the pass gets the lock: nothing is copied and nothing reported.
TEST_F(BackupWorkerTest, StopWhileThePassWaitsForTheLockCopiesNothing) {
  auto clock = std::make_shared<WatchedClock>(waits_);
  BackupWorker worker(log_.Function(), clock);
  std::promise<void> held, release;
  std::thread command([&] {
    Store store = store_.Open();
    held.set_value();
    release.get_future().wait();
  });
  held.get_future().wait();
  ASSERT_TRUE(worker.Start(store_));
  PassWait(kStartDelay);
  clock->AwaitWaitsEnded(1);  // the worker is on its way to the lock, and stays there
  std::thread stopper([&] { worker.Stop(); });
  clock->AwaitStopRaised();
  release.set_value();
  command.join();
  stopper.join();

  EXPECT_EQ(log_.Lines(), Lines{kStarted});
  EXPECT_FALSE(temp_.Exists(Backup("2024-10-7/9：00/云岫问道录/玩家修为.ini")));
  EXPECT_FALSE(temp_.Exists(Backup("2024-10-7/9：00/云岫问道录/修仙设置")));
}

#ifndef _WIN32
// A named pipe in the data folder holds the copy at that entry until the test writes to it.
TEST_F(BackupWorkerTest, StopDuringACopyAbandonsItAtTheNextFile) {
  ASSERT_EQ(::mkfifo(temp_.PathOf(Data("管道.ini")).c_str(), 0600), 0);
  // The entry the copy would take after the pipe, in the order the copy lists the folder.
  std::string next;
  for (int extra = 0; next.empty(); ++extra) {
    temp_.WriteFile(Data("后" + std::to_string(extra) + ".ini"), "[a]\r\nb=1\r\n");
    std::optional<std::vector<platform::DirectoryEntry>> entries =
        platform::ListDirectory(temp_.PathOf(kDataName));
    ASSERT_TRUE(entries);
    for (size_t i = 0; i + 1 < entries->size(); ++i) {
      if ((*entries)[i].name == "管道.ini") next = (*entries)[i + 1].name;
    }
  }
  auto clock = std::make_shared<WatchedClock>(waits_);
  BackupWorker worker(log_.Function(), clock);
  ASSERT_TRUE(worker.Start(store_));
  PassWait(kStartDelay);
  int writer = ::open(temp_.PathOf(Data("管道.ini")).c_str(), O_WRONLY);  // the copy reads it
  ASSERT_GE(writer, 0);
  std::thread stopper([&] { worker.Stop(); });
  clock->AwaitStopRaised();
  EXPECT_EQ(::write(writer, "x", 1), 1);
  ::close(writer);
  stopper.join();

  const std::string copy = Backup("2024-10-7/9：00/云岫问道录/");
  EXPECT_EQ(log_.Lines(), Lines{kStarted});
  EXPECT_EQ(temp_.ReadFile(copy + "管道.ini"), "x");
  EXPECT_FALSE(temp_.Exists(copy + next)) << next;
}
#endif

// Commands keep committing two files together while the worker copies; every copy must hold
// whole files of one and the same command. Each pass runs beside a burst of commands that has
// already begun when the pass is let go and ends by itself, so the pass gets the lock however
// the two threads are scheduled, and a copy made without the lock overlaps commits.
TEST_F(BackupWorkerTest, CopyHoldsWholeFilesOfOneMoment) {
  constexpr int kCommandsPerBurst = 20;
  int round = 0;
  auto commitBoth = [&] {
    std::string value(20000, static_cast<char>('a' + round++ % 26));
    Store store = store_.Open();
    store.Write("甲.ini", "版本", "值", value);
    store.Write("乙.ini", "版本", "值", value);
    store.Commit();
  };
  ASSERT_TRUE(worker_.Start(store_));
  Milliseconds waiting = kStartDelay;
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
    ASSERT_EQ(next, kReportDelay);

    LocalDateTime now = timeOfDay_->Now();  // the report follows the pass in the same hour
    std::string copy = Backup("2024-10-" + std::to_string(now.day) + "/" +
                              std::to_string(now.hour) + "：00/云岫问道录/");
    std::optional<std::string> first = temp_.ReadFile(copy + "甲.ini");
    std::optional<std::string> second = temp_.ReadFile(copy + "乙.ini");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(first->size(), platform::Utf8ToGbk("[版本]\r\n值=\r\n").size() + 20000);
    waits_->Advance(kReportDelay);
    waiting = kInterval;
  }
}

}  // namespace
}  // namespace yx::test
