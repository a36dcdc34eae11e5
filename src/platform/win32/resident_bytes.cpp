// Version 2 maps the call to kernel32's K32GetProcessMemoryInfo: no psapi.dll import.
#define PSAPI_VERSION 2
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// psapi.h needs windows.h first.
#include <psapi.h>

#include "platform/platform.h"

namespace yx::platform {

uint64_t ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.WorkingSetSize;
}

}  // namespace yx::platform
