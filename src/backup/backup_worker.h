// The automatic backup: a thread that waits 5 seconds, announces itself in the host log, and
// then copies the data folder once an hour (BackupPass) for as long as the switch 状态 in
// 修仙设置/修仙备份.ini stays "真". After each pass it waits 3 seconds and logs the outcome.
//
// One BackupWorker object is the one slot for the running thread: Start() first stops a thread
// that is still running, so a second start never leaves a worker nobody can stop. Stop() ends
// the thread at once, wherever it is: every wait is cut short and a copy under way is
// abandoned at its next file. Start and Stop may be called from any thread.
#pragma once

#include <memory>
#include <mutex>
#include <string_view>

#include "backup/wait_clock.h"
#include "platform/log_function.h"
#include "store/store.h"
#include "world/settings_files.h"

namespace yx {

// Whether the switch (files::kBackupSwitch) is on, as the transaction sees it.
bool IsBackupSwitchOn(Store& store);

inline constexpr std::string_view kBackupStartedLine = "『修仙备份』→启动了一个循环线程！";
inline constexpr std::string_view kBackupDoneLine = "『修仙备份』→自动备份成功";
// Said instead of the success line when a folder or file could not be copied; the path follows.
inline constexpr std::string_view kBackupFailedLine = "『修仙备份』→自动备份失败：";

inline constexpr Milliseconds kBackupStartDelay{5'000};
inline constexpr Milliseconds kBackupReportDelay{3'000};
inline constexpr Milliseconds kBackupInterval{3'600'000};

class BackupWorker {
 public:
  // `clock` times the waits (the system's real time when null).
  explicit BackupWorker(LogFunction log, std::shared_ptr<WaitClock> clock = nullptr);
  ~BackupWorker();  // stops the thread
  BackupWorker(const BackupWorker&) = delete;
  BackupWorker& operator=(const BackupWorker&) = delete;

  // Stops a running thread, then starts a fresh one on the data folder of `store`. False when
  // the system refused a new thread.
  bool Start(IniStore& store);
  // What start-up does: Start() when the switch is on; otherwise nothing changes. True when a
  // fresh worker runs.
  bool StartIfSwitchedOn(IniStore& store);
  // Ends the thread at once and waits for it to be gone. Nothing happens when none runs.
  void Stop();
  // Waits, at most `limit` of real time, until the thread has ended by itself; true when none
  // runs any more. For callers that must see the worker end without stopping it.
  bool AwaitEnd(Milliseconds limit);

 private:
  struct Run;
  static void Loop(Run& run, IniStore& store, const LogFunction& log, WaitClock& clock);

  LogFunction log_;
  std::shared_ptr<WaitClock> clock_;
  std::mutex slot_;
  std::shared_ptr<Run> run_;
};

}  // namespace yx
