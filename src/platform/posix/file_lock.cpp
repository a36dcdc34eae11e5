// The lock file held with a record lock on its first byte, shared or exclusive, never waiting:
// the byte the Win32 build locks with LockFileEx, so the two builds meet under Wine. The lock
// belongs to the open file, so a second open of the same file, in this process or another, is
// refused an exclusive hold while the first holds it; and it ends by itself when the process
// dies, so a crash never leaves a folder locked.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/record_lock.h"

namespace yx::platform {

FileLock::Outcome FileLock::Acquire(const std::string& path, Mode mode) {
  Release();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return Outcome::kFailed;
  const posix::LockKind kind =
      mode == Mode::kShared ? posix::LockKind::kShared : posix::LockKind::kExclusive;
  if (!posix::LockByte(fd, 0, kind, /*wait=*/false)) {
    const bool busy = errno == EAGAIN || errno == EACCES;
    ::close(fd);
    return busy ? Outcome::kHeldElsewhere : Outcome::kFailed;
  }
  handle_ = fd;
  return Outcome::kHeld;
}

void FileLock::Release() {
  if (handle_ == kNone) return;
  ::close(static_cast<int>(handle_));
  handle_ = kNone;
}

}  // namespace yx::platform
