// The lock file held with flock. A flock belongs to the open file, so a second open of the same
// file, in this process or another, is refused an exclusive hold while the first holds it; and
// it ends by itself when the process dies, so a crash never leaves a folder locked.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace yx::platform {

FileLock::Outcome FileLock::Acquire(const std::string& path, Mode mode) {
  Release();
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return Outcome::kFailed;
  const int operation = (mode == Mode::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  int locked;
  do {
    locked = ::flock(fd, operation);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    bool busy = errno == EWOULDBLOCK;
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
