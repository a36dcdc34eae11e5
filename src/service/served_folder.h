// The data folder a service serves, from its start-up to its shut-down, as the plug-in's
// folder lives from Enable to Disable (lifecycle/folder_session.h): the in-use lock, the
// replay of what a crash left, the default files, the hourly backup, the master.
//
// A service has no settings window: the operator edits 修仙设置/修仙备份.ini or writes
// 主人ID.ini (by hand or with yunxiu-admin master) while it runs. Refresh notices a change of
// either on disk and takes it at once (the backup starts or stops, the master is the new one),
// with one log line each.
#pragma once

#include <cstdint>
#include <string>

#include "lifecycle/folder_session.h"
#include "service/service_log.h"

namespace yx::service {

// The data folder as the store names it: absolute, UTF-8, "/" (with a trailing one), relative
// names taken under the current folder.
std::string AbsoluteFolder(const std::string& folder);

class ServedFolder {
 public:
  ServedFolder(const std::string& folder, ServiceLog& log);
  ~ServedFolder();  // End()

  // Holds and prepares the folder; false, with the reason logged, when it cannot.
  bool Begin();
  // On the thread that plays the game (the one that reads masterOpenId): takes the settings
  // files' changes since the last look.
  void Refresh();
  // Stops the backup and empties the journal; nothing happens when not begun.
  void End();

  const std::string& path() const { return path_; }
  // From 修仙设置/主人ID.ini; empty when there is none.
  const std::string& masterOpenId() const { return masterOpenId_; }
  bool backupOn() const { return backupOn_; }
  // "; backup on; master 123" for the start-up line.
  std::string SettingsSummary() const;

 private:
  ServiceLog& log_;
  std::string path_;
  FolderSession session_;
  std::string masterOpenId_;
  bool backupOn_ = false;
  uint64_t masterVersion_ = 0;
  uint64_t switchVersion_ = 0;
  bool begun_ = false;
};

}  // namespace yx::service
