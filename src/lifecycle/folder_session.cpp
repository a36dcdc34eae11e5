/*
 * Runs the start and stop sequences of a data folder. A failed hold or preparation does not cut
 * Begin short; both results go into FolderStart for the caller to judge. End works in reverse,
 * giving up the lock last, once the backup is stopped and the journal emptied.
 */
#include "lifecycle/folder_session.h"

#include "lifecycle/data_folder_setup.h"
#include "lifecycle/master_file_check.h"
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
  if (const std::string problem = MasterFileProblem(store, dataFolder); !problem.empty()) {
    log_(problem);
  }
  return start;
}

void FolderSession::End(const std::string& dataFolder) {
  backup_.Stop();
  IniStore::For(dataFolder).Checkpoint();
  hold_.Release();
}

}  // namespace yx
