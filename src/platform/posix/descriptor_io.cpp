/*
 * Repeats write or pwrite until every byte is out, since one call may take only part, and syncs
 * folders through a short-lived descriptor.
 */
#include "platform/posix/descriptor_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace yx::platform::posix {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    // Zero counts as failure too, or the loop might never end.
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

bool WriteAllAt(int fd, std::string_view bytes, uint64_t offset) {
  while (!bytes.empty()) {
    ssize_t put = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(put));
    // pwrite moves no position: 4 bytes put at 100 continue at 104.
    offset += static_cast<uint64_t>(put);
  }
  return true;
}

void SyncParentFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  // Keeping the slash turns "/a" into "/", not an empty name.
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace yx::platform::posix
