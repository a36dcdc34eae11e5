// One pass of the automatic backup: a copy of the whole data folder into
// BackupRoot / DayKey / hour + "：00" / <data folder name>. A pass in the same hour of the same
// day as an earlier one writes into the same folder and replaces the copies there.
#pragma once

#include <string>
#include <string_view>

#include "console/folder_copy.h"
#include "console/wait_clock.h"
#include "store/store.h"

namespace yx {

// Where the operator names the backup root (any absolute path; "\" or "/" separators).
inline constexpr std::string_view kBackupRootSection = "部署";
inline constexpr std::string_view kBackupRootKey = "备份目录";

// The folder that holds 插件数据, given the data folder <run folder>/插件数据/<title>/.
std::string RunFolderOf(const std::string& dataFolder);

// The root when the deployment file names none; depends on the operating system.
// `dataFolder` is the data folder's absolute path.
std::string DefaultBackupRoot(const std::string& dataFolder);

// The deployment setting, or the default when it is missing or empty. A relative path counts
// from the folder that holds 插件数据, so it never depends on the host's working folder.
std::string BackupRoot(Store& store);

// "9：00": the hour without padding and a full-width colon, which a folder name can hold.
std::string HourFolderName(int hour);

// Takes the time and the root from the store, creates the day and hour folders and copies the
// data folder there while holding the store's lock, so every file of the copy is whole and all
// of them come from one moment between two commands.
CopyResult RunBackupPass(IniStore& store, const StopSignal& stop);

}  // namespace yx
