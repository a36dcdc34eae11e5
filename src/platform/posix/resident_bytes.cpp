#include <unistd.h>

#include <fstream>

#include "platform/platform.h"

namespace yx::platform {

uint64_t ResidentBytes() {
  // The second field of /proc/self/statm: resident pages.
  std::ifstream statm("/proc/self/statm");
  uint64_t total = 0;
  uint64_t resident = 0;
  if (!(statm >> total >> resident)) return 0;
  return resident * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

}  // namespace yx::platform
