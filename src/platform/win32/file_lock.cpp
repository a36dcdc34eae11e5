// The lock file held by opening it with no sharing at all: while the handle is open, every
// other open of the file fails with a sharing violation, in this process or another, and the
// system closes the handle when the process dies, so a crash never leaves a folder locked.
#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace yx::platform {

FileLock::Outcome FileLock::Acquire(const std::string& path) {
  Release();
  HANDLE file = ::CreateFileW(win32::WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              /*dwShareMode=*/0, /*lpSecurityAttributes=*/nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, /*hTemplateFile=*/nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return ::GetLastError() == ERROR_SHARING_VIOLATION ? Outcome::kHeldElsewhere : Outcome::kFailed;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  return Outcome::kHeld;
}

void FileLock::Release() {
  if (handle_ == kNone) return;
  ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = kNone;
}

}  // namespace yx::platform
