/*
 * Loops over WriteFile until every byte is written, since one call may take only part. A failure
 * can leave earlier pieces in the file.
 */
#include "platform/win32/handle_io.h"

#include <algorithm>

namespace yx::platform::win32 {

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile counts in a DWORD, so a larger size_t would be cut off.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1 << 30));
    DWORD put = 0;
    // Zero progress counts as failure; otherwise the loop might never end.
    if (!::WriteFile(file, bytes.data(), chunk, &put, /*lpOverlapped=*/nullptr) || put == 0) {
      return false;
    }
    bytes.remove_prefix(put);
  }
  return true;
}

bool WriteAllAt(HANDLE file, std::string_view bytes, uint64_t offset) {
  while (!bytes.empty()) {
    OVERLAPPED at{};
    // Offset 0x100000005 splits into Offset 5 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1 << 30));
    DWORD put = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &put, &at) || put == 0) return false;
    bytes.remove_prefix(put);
    offset += put;
  }
  return true;
}

// Leaves the file pointer at the new end.
bool SetSize(HANDLE file, uint64_t size) {
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(size);
  return ::SetFilePointerEx(file, end, /*lpNewFilePointer=*/nullptr, FILE_BEGIN) &&
         ::SetEndOfFile(file);
}

}  // namespace yx::platform::win32
