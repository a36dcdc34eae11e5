#include "backup/backup_pass.h"

namespace yx {

// A folder 修仙备份 beside 插件数据.
std::string DefaultBackupRoot(const std::string& dataFolder) {
  return RunFolderOf(dataFolder) + "/修仙备份";
}

}  // namespace yx
