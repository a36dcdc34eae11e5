// Whole-file replace by a temporary in the same folder: the temporary is written and flushed
// to disk, then renamed over the old file, which POSIX guarantees to be atomic. A crash leaves
// either the old file or the new one, plus at worst a stray temporary.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/descriptor_io.h"

namespace yx::platform {
namespace {

using posix::SyncParentFolder;
using posix::WriteAll;

std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + std::string(kTemporaryInfix) + std::to_string(::getpid()) + "." +
         std::to_string(counter++);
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

bool MoveTemporaryOver(const std::string& temporary, const std::string& path) {
  if (::rename(temporary.c_str(), path.c_str()) != 0) return false;
  SyncParentFolder(path);
  return true;
}

bool CommitReplace(const std::string& temporary, const std::string& path) {
  if (MoveTemporaryOver(temporary, path)) return true;
  ::unlink(temporary.c_str());
  return false;
}

void DiscardTemporary(const std::string& temporary) { ::unlink(temporary.c_str()); }

bool ReplaceWholeFile(const std::string& path, std::string_view bytes) {
  std::optional<std::string> temporary = WriteTemporary(path, bytes);
  return temporary && CommitReplace(*temporary, path);
}

}  // namespace yx::platform
