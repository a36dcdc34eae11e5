// Whole-file replace by a temporary in the same folder: the temporary is written and flushed
// to disk, then renamed over the old file, which POSIX guarantees to be atomic. A crash leaves
// either the old file or the new one, plus at worst a stray temporary.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/platform.h"

namespace yx::platform {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + std::string(kTemporaryInfix) + std::to_string(::getpid()) + "." +
         std::to_string(counter++);
}

// Makes the rename itself durable; best effort, since not every file system supports it.
void SyncParentFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::optional<std::string> WriteTemporary(const std::string& path, std::string_view bytes) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string temporary = TemporaryNameFor(path);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return std::nullopt;
    bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (written) return temporary;
    ::unlink(temporary.c_str());
    return std::nullopt;
  }
  return std::nullopt;
}

bool CommitReplace(const std::string& temporary, const std::string& path) {
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  SyncParentFolder(path);
  return true;
}

void DiscardTemporary(const std::string& temporary) { ::unlink(temporary.c_str()); }

bool ReplaceWholeFile(const std::string& path, std::string_view bytes) {
  std::optional<std::string> temporary = WriteTemporary(path, bytes);
  return temporary && CommitReplace(*temporary, path);
}

}  // namespace yx::platform
