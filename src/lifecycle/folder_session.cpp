/*
 * Begin carries on past a failure: held and prepared only report it, and the caller decides what
 * to do.
 */
#include "lifecycle/folder_session.h"

#include "lifecycle/data_folder_setup.h"
#include "store/store.h"

namespace yx {

FolderStart FolderSession::Begin(const std::string& dataFolder) {
  FolderStart start;
  start.held = hold_.Hold(dataFolder);
  IniStore& store = IniStore::For(dataFolder);
  store.SetLog(log_);
  start.prepared = PrepareDataFolder(store);
  backup_.StartIfSwitchedOn(store);
  start.masterOpenId = ReadMasterOpenId(store);
  return start;
}

void FolderSession::End(const std::string& dataFolder) {
  backup_.Stop();
  // Done while the folder is still held and after the backup has stopped.
  IniStore::For(dataFolder).Checkpoint();
  hold_.Release();
}

}  // namespace yx
