// One pass of the automatic backup: a copy of the whole data folder into
// BackupRoot / DayKey / hour + "：00" / <data folder name>, with its manifest beside it
// (backup_manifest.h), followed by the retention of old date folders (backup_retention.h).
// A pass in the same hour of the same day as an earlier one replaces that hour's copy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backup/folder_copy.h"
#include "backup/wait_clock.h"
#include "store/store.h"

namespace yx {

// The folder that holds 插件数据, given the data folder <run folder>/插件数据/<title>/.
std::string RunFolderOf(const std::string& dataFolder);

// The root when the deployment file names none; depends on the operating system.
// `dataFolder` is the data folder's absolute path.
std::string DefaultBackupRoot(const std::string& dataFolder);

// The deployment setting, or the default when it is missing or empty. A relative path counts
// from the folder that holds 插件数据, so it never depends on the host's working folder.
std::string BackupRoot(Store& store);
// The same for the setting's text `configured` (as the file holds it) of the data folder.
std::string BackupRootFor(std::string_view configured, const std::string& dataFolder);

// "9：00": the hour without padding and a full-width colon, which a folder name can hold.
std::string HourFolderName(int hour);

struct BackupPassResult {
  bool ok = true;             // the copy and its manifest are complete
  std::string failedPath;     // the first path that could not be read, written or removed
  std::string retentionLine;  // the host log line about removed backups; empty when none
  std::vector<std::string> skippedLinks;  // links in the data folder, never copied
};

// Takes the time, the root and the days to keep from the store, creates the day and hour
// folders and copies the data folder there from a snapshot of the store (FolderSnapshot), so
// every file of the copy is whole and all of them come from one moment between two commands,
// while commands go on beside the copy. The earlier
// copy of the same hour and its manifest go first, so a pass stopped part-way leaves a copy
// without a manifest, never one that a manifest vouches for. The in-use lock file is left out.
// Old date folders are removed only after a complete copy.
BackupPassResult RunBackupPass(IniStore& store, const StopSignal& stop);

}  // namespace yx
