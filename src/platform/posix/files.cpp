// Reading files, testing paths, creating folders and listing them with the POSIX calls.
// Paths are UTF-8 bytes, which is what the file system stores on Linux.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/descriptor_io.h"

namespace yx::platform {

std::optional<std::string> ReadWholeFile(const std::string& path, size_t growth) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  // Sized once: growing by doubling would hold up to twice a large file while it is read.
  struct stat info;
  if (::fstat(fd, &info) == 0 && info.st_size > 0) {
    const size_t size = static_cast<size_t>(info.st_size);
    bytes.reserve(size + (growth > 0 ? size / growth : 0));
  }
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  return bytes;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CreateDirectories(const std::string& path) {
  if (path.empty()) return false;
  // Each prefix ending before a "/" is a parent; the whole path is the last step.
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    std::string prefix = path.substr(0, end);
    if (!prefix.empty()) {
      if (::mkdir(prefix.c_str(), 0777) == 0) {
        posix::SyncParentFolder(prefix);  // the new name, or a power loss may take the folder
      } else if (errno != EEXIST) {
        return false;
      }
    }
    if (end == std::string::npos) break;
  }
  return DirectoryExists(path);
}

void SyncFolderOf(const std::string& path) { posix::SyncParentFolder(path); }

std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return std::nullopt;
  std::string base = path;
  if (!base.empty() && base.back() != '/') base += '/';
  std::vector<DirectoryEntry> entries;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isDirectory = entry->d_type == DT_DIR;
    bool isLink = entry->d_type == DT_LNK;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info;
      isLink = ::lstat((base + name).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    }
    if (entry->d_type == DT_UNKNOWN || isLink) isDirectory = DirectoryExists(base + name);
    entries.push_back({std::move(name), isDirectory, isLink});
  }
  ::closedir(dir);
  return entries;
}

std::optional<uint64_t> FreeBytes(const std::string& path) {
  struct statvfs info;
  if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

std::optional<bool> IsLink(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
  return S_ISLNK(info.st_mode);
}

std::optional<FileStamp> StatFile(const std::string& path) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  FileStamp stamp;
  stamp.size = static_cast<uint64_t>(info.st_size);
  stamp.modifiedNanoseconds =
      static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  stamp.identity = static_cast<uint64_t>(info.st_ino);
  return stamp;
}

}  // namespace yx::platform
