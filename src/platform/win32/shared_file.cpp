// The shared file with LockFileEx. The lock covers one byte far beyond any data the file will
// hold, because a locked range also blocks other handles' reads and writes of it; and it is
// taken per handle, so every other open of the file, in this process or another, waits.
#include <algorithm>

#include "platform/platform.h"
#include "platform/win32/handle_io.h"
#include "platform/win32/wide_text.h"

namespace yx::platform {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE HandleOf(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

OVERLAPPED LockedByte() {
  OVERLAPPED at{};
  at.Offset = 0xFFFFFFFEu;
  at.OffsetHigh = 0x7FFFFFFFu;
  return at;
}

}  // namespace

bool SharedFile::OpenLocked(const std::string& path) {
  Close();
  HANDLE file = ::CreateFileW(win32::WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              kShareAll, /*lpSecurityAttributes=*/nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, /*hTemplateFile=*/nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED at = LockedByte();
  if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
    ::CloseHandle(file);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(file);
  return true;
}

void SharedFile::Close() {
  if (handle_ == kNone) return;
  // Unlocked before the close: a closed handle's locks go at a time the system chooses.
  OVERLAPPED at = LockedByte();
  ::UnlockFileEx(HandleOf(handle_), 0, 1, 0, &at);
  ::CloseHandle(HandleOf(handle_));
  handle_ = kNone;
}

std::optional<uint64_t> SharedFile::Size() const {
  LARGE_INTEGER size;
  if (handle_ == kNone || !::GetFileSizeEx(HandleOf(handle_), &size)) return std::nullopt;
  return static_cast<uint64_t>(size.QuadPart);
}

std::optional<std::string> SharedFile::Read(uint64_t offset, uint64_t size) const {
  if (handle_ == kNone) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>((offset + got) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>((offset + got) >> 32);
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - got, 1 << 30));
    DWORD part = 0;
    if (!::ReadFile(HandleOf(handle_), bytes.data() + got, chunk, &part, &at)) {
      if (::GetLastError() == ERROR_HANDLE_EOF) break;
      return std::nullopt;
    }
    if (part == 0) break;
    got += part;
  }
  bytes.resize(got);
  return bytes;
}

bool SharedFile::WriteAt(uint64_t offset, std::string_view bytes) {
  return handle_ != kNone && win32::WriteAllAt(HandleOf(handle_), bytes, offset);
}

bool SharedFile::Truncate(uint64_t size) {
  return handle_ != kNone && win32::SetSize(HandleOf(handle_), size);
}

bool SharedFile::Sync() { return handle_ != kNone && ::FlushFileBuffers(HandleOf(handle_)); }

}  // namespace yx::platform
