/*
 * Builds the lock file's path, whether or not the folder ends in "/".
 */
#include "backup/in_use_lock_file.h"

#include "backup/folder_copy.h"

namespace yx {

std::string InUseLockPath(const std::string& dataFolder) {
  return NormalPath(dataFolder) + "/" + std::string(kInUseLockFile);
}

}  // namespace yx
