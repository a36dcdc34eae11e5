// A data folder laid out as the plug-in keeps it (<run>/插件数据/云岫问道录/), a store on it
// whose clock stands at 2024-10-7 9:15, and a backup worker whose waits a test steps through by
// hand. Shared by the console tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "backup/backup_pass.h"
#include "backup/backup_worker.h"
#include "backup/wait_clock.h"
#include "store/store.h"
#include "support/temp_dir.h"
#include "world/player_files.h"
#include "world/settings_files.h"

namespace yx::test {

// Collects log lines from any thread.
class LogRecorder {
 public:
  LogFunction Function() {
    return [this](const std::string& line) {
      std::lock_guard lock(mutex_);
      lines_.push_back(line);
    };
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

inline constexpr LocalDateTime kMorning{2024, 10, 7, 9, 15, 0, 0};

class ConsoleTest : public ::testing::Test {
 protected:
  static constexpr const char* kDataName = "插件数据/云岫问道录/";

  ConsoleTest()
      : store_(temp_.PathOf(kDataName)),
        timeOfDay_(std::make_shared<ManualClock>(kMorning)),
        waits_(std::make_shared<ManualWaitClock>(timeOfDay_)),
        worker_(log_.Function(), waits_) {
    temp_.MakeDirectory(std::string(kDataName) + "修仙设置");
    store_.SetClock(timeOfDay_);
    // Backups land in the temporary folder whatever the system's default is.
    Put(files::kDeployment, files::kDeploymentSection, files::kBackupRootKey,
        temp_.PathOf("修仙备份"));
  }

  void Put(std::string_view file, std::string_view section, std::string_view key,
           std::string_view value) {
    Store store = store_.Open();
    ASSERT_TRUE(store.Write(file, section, key, value));
    ASSERT_TRUE(store.Commit().ok);
  }
  std::string Get(std::string_view file, std::string_view section, std::string_view key) {
    return store_.Open().Read(file, section, key);
  }
  void SetSwitch(std::string_view value) {
    Put(files::kBackupSwitch, files::kBackupSwitchSection, files::kBackupSwitchKey, value);
  }

  // Relative to the temporary folder: the data folder and the backup root.
  static std::string Data(std::string_view relative) {
    return std::string(kDataName) + std::string(relative);
  }
  static std::string Backup(std::string_view relative) {
    return "修仙备份/" + std::string(relative);
  }

  // Expects the worker's next wait to be `expected` and lets it pass.
  void PassWait(Milliseconds expected) {
    std::optional<Milliseconds> next = waits_->NextWait();
    ASSERT_EQ(next, expected);
    waits_->Advance(expected);
  }
  // Expects the worker to be waiting for `expected` now, and leaves it waiting.
  void ExpectWaiting(Milliseconds expected) { ASSERT_EQ(waits_->NextWait(), expected); }

  TempDir temp_;
  IniStore store_;
  std::shared_ptr<ManualClock> timeOfDay_;
  std::shared_ptr<ManualWaitClock> waits_;
  LogRecorder log_;
  BackupWorker worker_;  // last, so it stops before the rest goes
};

}  // namespace yx::test
