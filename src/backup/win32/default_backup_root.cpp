#include "backup/backup_pass.h"

namespace yx {

// The operator's desktop on the usual server installation.
std::string DefaultBackupRoot(const std::string& /*dataFolder*/) {
  return "C:/Users/Administrator/Desktop/修仙备份";
}

}  // namespace yx
