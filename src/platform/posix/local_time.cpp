#include <time.h>

#include "platform/platform.h"

namespace yx::platform {

// Splits a single clock reading, so the milliseconds belong to the same second as the other
// fields.
LocalDateTime LocalNow() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  struct tm parts {};
  ::localtime_r(&now.tv_sec, &parts);
  LocalDateTime local;
  // tm counts years from 1900 and months from 0.
  local.year = parts.tm_year + 1900;
  local.month = parts.tm_mon + 1;
  local.day = parts.tm_mday;
  local.hour = parts.tm_hour;
  local.minute = parts.tm_min;
  local.second = parts.tm_sec;
  local.millisecond = static_cast<int>(now.tv_nsec / 1000000);
  return local;
}

}  // namespace yx::platform
