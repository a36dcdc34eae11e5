// The life of one data folder in a running front door: the plug-in from Enable to Disable,
// the OneBot service from start-up to shut-down. Begin holds the folder's in-use lock (before
// the store's first use, which replays what a crash left in the journal, so that no restore
// can move the folder from under the replay), sends the store's reports to the door's log,
// prepares the folder, starts the hourly backup when its switch is on and reads the master's
// identifier, saying in the log when 主人ID.ini is there but makes nobody the master. End stops
// the backup and empties the journal into synced files, so the folder alone holds every saved
// command, and lets the lock go.
//
// Thread-safe: the host calls Enable and Disable on threads of its own.
#pragma once

#include <string>

#include "backup/backup_worker.h"
#include "lifecycle/folder_in_use.h"
#include "platform/log_function.h"

namespace yx {

struct FolderStart {
  bool held = false;         // this process holds the folder's in-use lock
  bool prepared = false;     // the folders and default settings files are in place
  std::string masterOpenId;  // from 修仙设置/主人ID.ini, empty when missing
};

class FolderSession {
 public:
  // `log` receives the backup worker's and the store's lines.
  explicit FolderSession(LogFunction log) : log_(log), backup_(std::move(log)) {}

  FolderStart Begin(const std::string& dataFolder);
  // Nothing happens to a folder that was never begun, but the hold and the worker stop.
  void End(const std::string& dataFolder);

  // The settings window switches the backup on and off while the folder is in use.
  BackupWorker& backup() { return backup_; }

 private:
  LogFunction log_;
  BackupWorker backup_;
  FolderHold hold_;
};

}  // namespace yx
