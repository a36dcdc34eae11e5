#include "platform/win32/handle_io.h"

#include <algorithm>

namespace yx::platform::win32 {

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1 << 30));
    DWORD put = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &put, /*lpOverlapped=*/nullptr) || put == 0) {
      return false;
    }
    bytes.remove_prefix(put);
  }
  return true;
}

}  // namespace yx::platform::win32
