/*
 * Holds one data folder through a session and keeps copies of its master and backup settings.
 * Begin takes the lock, then notes the settings and the versions of their files. Refresh compares
 * those versions and reads a setting again only when its file has changed. End closes the session,
 * and after it Refresh does nothing.
 */
#include "service/served_folder.h"

#include <filesystem>

#include "console/backup_worker.h"
#include "store/player_files.h"
#include "store/store.h"

namespace yx::service {

std::string AbsoluteFolder(const std::string& folder) {
  std::error_code error;
  // char8_t makes the path constructor take the bytes as UTF-8, not in the system's narrow
  // encoding.
  const std::filesystem::path path(std::u8string(folder.begin(), folder.end()));
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  const std::u8string text = absolute.lexically_normal().generic_u8string();
  std::string out(text.begin(), text.end());
  // With /srv as the current folder, "data" and "./data/" both become "/srv/data/".
  if (!out.empty() && out.back() != '/') out += '/';
  return out;
}

ServedFolder::ServedFolder(const std::string& folder, ServiceLog& log)
    : log_(log),
      path_(AbsoluteFolder(folder)),
      session_([&log](const std::string& line) { log.Line(line); }) {}

ServedFolder::~ServedFolder() { End(); }

bool ServedFolder::Begin() {
  const FolderStart start = session_.Begin(path_);
  // Set before the checks, so that End also closes the session after a failed Begin.
  begun_ = true;
  if (!start.held) {
    log_.Line("cannot hold the in-use lock " + InUseLockPath(path_) +
              ", which keeps yunxiu-admin restore from replacing the folder while it is served; "
              "check the folder's permissions");
    return false;
  }
  if (!start.prepared) {
    log_.Line("cannot create or write the data folder " + path_);
    return false;
  }
  masterOpenId_ = start.masterOpenId;
  Store store = IniStore::For(path_).Open();
  // The switch and its version are read through one open store, so Refresh later compares against
  // a matching pair.
  backupOn_ = IsBackupSwitchOn(store);
  masterVersion_ = store.FileVersion(files::kMaster);
  switchVersion_ = store.FileVersion(files::kBackupSwitch);
  return true;
}

void ServedFolder::Refresh() {
  if (!begun_) return;
  IniStore& folder = IniStore::For(path_);
  bool startBackup = false;
  {
    Store store = folder.Open();
    const uint64_t masterVersion = store.FileVersion(files::kMaster);
    if (masterVersion != masterVersion_) {
      masterVersion_ = masterVersion;
      std::string master = store.Read(files::kMaster, files::kMasterSection, files::kMasterKey);
      // A new version need not mean a new master: a file saved again with the same one is not
      // logged.
      if (master != masterOpenId_) {
        masterOpenId_ = std::move(master);
        log_.Line(masterOpenId_.empty() ? "no master any more (修仙设置/主人ID.ini)"
                                        : "master is now " + masterOpenId_);
      }
    }
    const uint64_t switchVersion = store.FileVersion(files::kBackupSwitch);
    if (switchVersion != switchVersion_) {
      switchVersion_ = switchVersion;
      const bool on = IsBackupSwitchOn(store);
      // Likewise, the backup is started or stopped only when the switch's value really changes.
      if (on != backupOn_) {
        backupOn_ = on;
        log_.Line(on ? "backup on (修仙设置/修仙备份.ini)" : "backup off (修仙设置/修仙备份.ini)");
        startBackup = on;
        if (!on) session_.backup().Stop();
      }
    }
  }
  // Outside the transaction: the worker takes the folder's lock itself.
  if (startBackup) session_.backup().Start(folder);
}

std::string ServedFolder::SettingsSummary() const {
  return std::string(backupOn_ ? "; backup on" : "; backup off") +
         (masterOpenId_.empty() ? "; no master (修仙设置/主人ID.ini)"
                                : "; master " + masterOpenId_);
}

void ServedFolder::End() {
  // Lets the destructor follow an explicit End without closing the session twice.
  if (!begun_) return;
  session_.End(path_);
  begun_ = false;
}

}  // namespace yx::service
