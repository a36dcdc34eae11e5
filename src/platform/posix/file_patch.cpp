// In-place writes with pwrite and fdatasync. Opening by path each time keeps no descriptor
// across commands, so a file replaced by hand is never written through a stale one.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/descriptor_io.h"

namespace yx::platform {
namespace {

using posix::SyncParentFolder;
using posix::WriteAll;
using posix::WriteAllAt;

// Closes and reports whether everything before worked and closing did too.
bool CloseAfter(int fd, bool ok) { return ::close(fd) == 0 && ok; }

}  // namespace

bool PatchFile(const std::string& path, const std::vector<FilePatch>& patches,
               std::optional<uint64_t> cutTo) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (const FilePatch& patch : patches) {
    if (!(ok = WriteAllAt(fd, patch.bytes, patch.offset))) break;
  }
  if (ok && cutTo) ok = ::ftruncate(fd, static_cast<off_t>(*cutTo)) == 0;
  return CloseAfter(fd, ok);
}

bool SyncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  return CloseAfter(fd, ::fdatasync(fd) == 0);
}

bool AppendDurably(const std::string& path, std::string_view bytes) {
  const bool existed = ::access(path.c_str(), F_OK) == 0;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && ::fdatasync(fd) == 0;
  if (ok && !existed) SyncParentFolder(path);  // a new file's name must be durable too
  return CloseAfter(fd, ok);
}

}  // namespace yx::platform
