/*
 * Runs the repeated backup on a thread of its own and lets other threads start, stop or await it.
 * The thread and the worker object share a Run, which carries the stop signal in and the ended
 * flag out, while slot_ guards which Run is current. The loop ends when a wait is cut short, when
 * the switch is found off after an interval, or on an exception.
 */
#include "backup/backup_worker.h"

#include <condition_variable>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "backup/backup_pass.h"
#include "backup/folder_copy.h"
#include "platform/platform.h"
#include "platform/shown_text.h"
#include "store/value_rules.h"
#include "world/settings_files.h"

namespace yx {

// Shared ownership keeps this alive for an AwaitEnd that is still waiting after Stop has reset
// run_. `mutex` guards `ended`.
struct BackupWorker::Run {
  StopSignal stop;
  std::mutex mutex;
  std::condition_variable endedChanged;
  bool ended = false;
  std::thread thread;
};

bool IsBackupSwitchOn(Store& store) {
  return IsTrue(
      store.Read(files::kBackupSwitch, files::kBackupSwitchSection, files::kBackupSwitchKey));
}

BackupWorker::BackupWorker(LogFunction log, std::shared_ptr<WaitClock> clock)
    : log_(std::move(log)),
      clock_(clock ? std::move(clock) : std::make_shared<SystemWaitClock>()) {}

BackupWorker::~BackupWorker() { Stop(); }

bool BackupWorker::Start(IniStore& store) {
  std::lock_guard slot(slot_);
  if (run_) {
    run_->stop.Raise();
    run_->thread.join();
    run_.reset();
  }
  auto run = std::make_shared<Run>();
  try {
    // `store` is captured by reference and must outlive the thread; the log function and the clock
    // are copies.
    run->thread = std::thread([run, &store, log = log_, clock = clock_] {
      platform::NameThisThread("yx-backup");
      try {
        Loop(*run, store, log, *clock);
      } catch (...) {
        // Nothing may escape a thread; a failing log call just ends the worker.
      }
      std::lock_guard lock(run->mutex);
      run->ended = true;
      run->endedChanged.notify_all();
    });
  } catch (const std::system_error&) {
    return false;
  }
  run_ = std::move(run);
  return true;
}

bool BackupWorker::StartIfSwitchedOn(IniStore& store) {
  bool on = false;
  {
    // The settings transaction closes with this block, so it is not held while Start joins an old
    // worker that may itself be opening the store.
    Store settings = store.Open();
    on = IsBackupSwitchOn(settings);
  }
  return on && Start(store);
}

void BackupWorker::Stop() {
  std::lock_guard slot(slot_);
  if (!run_) return;
  run_->stop.Raise();
  run_->thread.join();
  run_.reset();
}

bool BackupWorker::AwaitEnd(Milliseconds limit) {
  std::shared_ptr<Run> run;
  {
    std::lock_guard slot(slot_);
    // Copied so that slot_ is free during the wait; otherwise Stop could not get in until the
    // limit had passed.
    run = run_;
  }
  if (!run) return true;
  std::unique_lock lock(run->mutex);
  return run->endedChanged.wait_for(lock, limit, [&] { return run->ended; });
}

void BackupWorker::Loop(Run& run, IniStore& store, const LogFunction& log, WaitClock& clock) {
  if (!clock.WaitFor(kBackupStartDelay, run.stop)) return;
  log(std::string(kBackupStartedLine));
  std::vector<std::string> toldLinks;  // said once, and again only when they change
  while (true) {
    BackupPassResult pass = RunBackupPass(store, run.stop);
    // A stop during the pass makes this wait return false, so an abandoned copy is not logged as a
    // failure.
    if (!clock.WaitFor(kBackupReportDelay, run.stop)) return;
    log(pass.ok ? std::string(kBackupDoneLine) : std::string(kBackupFailedLine) + pass.failedPath);
    if (!pass.retentionLine.empty()) log(pass.retentionLine);
    if (!pass.skippedLinks.empty() && pass.skippedLinks != toldLinks) {
      log("『修仙备份』→数据目录里的链接没有备份（链接可能指向数据目录之外）：" +
          platform::ShownText(SkippedLinksText(pass.skippedLinks)));
    }
    // Updated even when the list is empty, so links that vanish and later return are told again.
    toldLinks = std::move(pass.skippedLinks);
    if (!clock.WaitFor(kBackupInterval, run.stop)) return;
    Store settings = store.Open();
    if (!IsBackupSwitchOn(settings)) return;
  }
}

}  // namespace yx
