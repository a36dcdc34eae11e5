// The shared file with a record lock on the byte the Win32 build locks with LockFileEx, far
// beyond any data, so the two builds meet under Wine. The lock belongs to the open file, so
// every other open of the same file, in this process or another, waits for it; and it ends
// with the descriptor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/descriptor_io.h"
#include "platform/posix/record_lock.h"

namespace yx::platform {
namespace {

// The byte LockFileEx takes in the Win32 build (offset 0x7FFFFFFF'FFFFFFFE).
constexpr uint64_t kLockedByte = 0x7FFFFFFFFFFFFFFEull;

}  // namespace

bool SharedFile::OpenLocked(const std::string& path) {
  Close();
  bool created = false;
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  }
  if (fd < 0) return false;
  if (created) posix::SyncParentFolder(path);
  if (!posix::LockByte(fd, kLockedByte, posix::LockKind::kExclusive, /*wait=*/true)) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

void SharedFile::Close() {
  if (handle_ == kNone) return;
  ::close(static_cast<int>(handle_));  // ends the lock too
  handle_ = kNone;
}

std::optional<uint64_t> SharedFile::Size() const {
  struct stat info;
  if (handle_ == kNone || ::fstat(static_cast<int>(handle_), &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

// Returns fewer bytes when the file ends early: asked for 100 with 40 left, pread gives 40, then
// 0, and the result shrinks to 40. At or past the end it is empty, not nullopt.
std::optional<std::string> SharedFile::Read(uint64_t offset, uint64_t size) const {
  if (handle_ == kNone) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t part = ::pread(static_cast<int>(handle_), bytes.data() + got, bytes.size() - got,
                           static_cast<off_t>(offset + got));
    if (part < 0 && errno == EINTR) continue;
    if (part < 0) return std::nullopt;
    if (part == 0) break;
    got += static_cast<size_t>(part);
  }
  bytes.resize(got);
  return bytes;
}

bool SharedFile::WriteAt(uint64_t offset, std::string_view bytes) {
  return handle_ != kNone && posix::WriteAllAt(static_cast<int>(handle_), bytes, offset);
}

bool SharedFile::Truncate(uint64_t size) {
  return handle_ != kNone && ::ftruncate(static_cast<int>(handle_), static_cast<off_t>(size)) == 0;
}

bool SharedFile::Sync() { return handle_ != kNone && ::fdatasync(static_cast<int>(handle_)) == 0; }

}  // namespace yx::platform
