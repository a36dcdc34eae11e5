/*
 * Works out where backups go and copies the data folder into the folder for the current day and
 * hour. The root and the time are read in one settings transaction, which closes before the folder
 * lock is taken.
 */
#include "console/backup_pass.h"

#include "platform/platform.h"
#include "store/player_files.h"

namespace yx {

namespace {

bool IsAbsolute(const std::string& path) {
  return (!path.empty() && path[0] == '/') || (path.size() >= 2 && path[1] == ':');
}

}  // namespace

std::string RunFolderOf(const std::string& dataFolder) {
  std::string path = NormalPath(dataFolder);
  // Drops the last two names: "/srv/插件数据/云岫问道录/" gives "/srv". A path with too few slashes is cut
  // as far as it goes.
  for (int level = 0; level < 2; ++level) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) break;
    path.resize(slash);
  }
  return path;
}

std::string BackupRoot(Store& store) {
  const std::string& dataFolder = store.owner().folder();
  std::string configured =
      NormalPath(store.Read(files::kDeployment, kBackupRootSection, kBackupRootKey));
  if (configured.empty()) return DefaultBackupRoot(dataFolder);
  if (IsAbsolute(configured)) return configured;
  return RunFolderOf(dataFolder) + "/" + configured;
}

std::string HourFolderName(int hour) { return std::to_string(hour) + "：00"; }

CopyResult RunBackupPass(IniStore& store, const StopSignal& stop) {
  std::string root;
  LocalDateTime now;
  {
    Store settings = store.Open();
    root = BackupRoot(settings);
    now = settings.Now();
  }
  std::string hourFolder = root + "/" + DayKeyOf(now) + "/" + HourFolderName(now.hour);
  // Held until the function returns, so it covers the whole copy.
  auto lock = store.LockFolder();
  if (!platform::CreateDirectories(hourFolder)) return {false, hourFolder};
  return CopyFolderInto(store.folder(), hourFolder, root, stop);
}

}  // namespace yx
