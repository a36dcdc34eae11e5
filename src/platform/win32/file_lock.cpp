// The lock file held with LockFileEx on its first byte, shared or exclusive, never waiting.
// Locks belong to the handle, so two holds in one process test each other as two processes
// would, and the system releases them when the process dies, so a crash never leaves a
// folder locked. Every handle shares reading and writing: only the locks decide.
#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace yx::platform {

FileLock::Outcome FileLock::Acquire(const std::string& path, Mode mode) {
  Release();
  HANDLE file = ::CreateFileW(win32::WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              /*lpSecurityAttributes=*/nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              /*hTemplateFile=*/nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return ::GetLastError() == ERROR_SHARING_VIOLATION ? Outcome::kHeldElsewhere : Outcome::kFailed;
  }
  OVERLAPPED first{};
  const DWORD flags =
      LOCKFILE_FAIL_IMMEDIATELY | (mode == Mode::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (!::LockFileEx(file, flags, 0, 1, 0, &first)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Outcome::kHeldElsewhere
                                                                      : Outcome::kFailed;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  return Outcome::kHeld;
}

void FileLock::Release() {
  if (handle_ == kNone) return;
  HANDLE file = reinterpret_cast<HANDLE>(handle_);
  OVERLAPPED first{};
  ::UnlockFileEx(file, 0, 1, 0, &first);
  ::CloseHandle(file);
  handle_ = kNone;
}

}  // namespace yx::platform
