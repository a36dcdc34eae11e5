/*
 * Copies the local wall-clock time into a LocalDateTime; a single GetLocalTime call keeps all
 * fields from the same instant.
 */
#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace yx::platform {

LocalDateTime LocalNow() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  LocalDateTime local;
  local.year = now.wYear;
  local.month = now.wMonth;
  local.day = now.wDay;
  local.hour = now.wHour;
  local.minute = now.wMinute;
  local.second = now.wSecond;
  local.millisecond = now.wMilliseconds;
  return local;
}

}  // namespace yx::platform
