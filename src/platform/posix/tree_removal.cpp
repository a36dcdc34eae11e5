// Removing a folder tree and renaming in place, for the operator's backup chores. lstat, not
// stat: a link inside a tree is removed as a link, so nothing outside the tree is ever touched.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/platform.h"

namespace yx::platform {

bool RemoveTree(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISDIR(info.st_mode)) return ::unlink(path.c_str()) == 0;
  if (DIR* dir = ::opendir(path.c_str())) {
    while (struct dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") RemoveTree(path + "/" + name);
    }
    ::closedir(dir);
  }
  return ::rmdir(path.c_str()) == 0;
}

// rename() would replace an existing file or empty folder; the test before it keeps an
// operator's folder from vanishing (a race with another program doing the same is accepted).
bool RenamePath(const std::string& from, const std::string& to) {
  struct stat info;
  if (::lstat(to.c_str(), &info) == 0 || errno != ENOENT) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace yx::platform
