/*
 * Locks a single byte through fcntl, repeating calls a signal interrupts and falling back at run
 * time to the classic process-wide commands.
 */
#include "platform/posix/record_lock.h"

#include <fcntl.h>

#include <cerrno>

namespace yx::platform::posix {

bool LockByte(int fd, uint64_t offset, LockKind kind, bool wait) {
  // The empty braces zero l_pid, which the open-file-description commands require; a nonzero value
  // there fails with EINVAL and would lead into the fallback below.
  struct flock range {};
  range.l_type = kind == LockKind::kShared ? F_RDLCK : F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = static_cast<off_t>(offset);
  range.l_len = 1;
#ifdef F_OFD_SETLKW
  const int command = wait ? F_OFD_SETLKW : F_OFD_SETLK;
#else
  const int command = wait ? F_SETLKW : F_SETLK;
#endif
  for (;;) {
    if (::fcntl(fd, command, &range) == 0) return true;
    if (errno == EINTR) continue;
#ifdef F_OFD_SETLKW
    // A kernel without open-file-description locks refuses the command itself.
    if (errno == EINVAL) {
      range.l_pid = 0;
      while (::fcntl(fd, wait ? F_SETLKW : F_SETLK, &range) != 0) {
        if (errno != EINTR) return false;
      }
      return true;
    }
#endif
    return false;
  }
}

}  // namespace yx::platform::posix
