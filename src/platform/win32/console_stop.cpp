#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace yx::platform {
namespace {

std::function<void()>& StopFunction() {
  static std::function<void()> stop;
  return stop;
}

BOOL WINAPI OnControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      if (StopFunction()) StopFunction()();
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void OnConsoleStop(std::function<void()> stop) {
  StopFunction() = std::move(stop);
  ::SetConsoleCtrlHandler(&OnControl, /*Add=*/TRUE);
}

}  // namespace yx::platform
