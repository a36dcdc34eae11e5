// The data folder a service serves, from its start-up to its shut-down, as the plug-in's
// folder lives from Enable to Disable (lifecycle/folder_session.h): the in-use lock, the
// replay of what a crash left, the default files, the hourly backup, the master.
#pragma once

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
  // Stops the backup and empties the journal; nothing happens when not begun.
  void End();

  const std::string& path() const { return path_; }
  // From 修仙设置/主人ID.ini at Begin; empty when there is none.
  const std::string& masterOpenId() const { return masterOpenId_; }

 private:
  ServiceLog& log_;
  std::string path_;
  FolderSession session_;
  std::string masterOpenId_;
  bool begun_ = false;
};

}  // namespace yx::service
