#include <mutex>

#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace yx::platform {
namespace {

// Never destroyed: the system's handler thread may still wait on it while the process ends.
struct ConsoleStop {
  std::mutex mutex;
  std::function<void()> stop;
  HANDLE finished = ::CreateEventW(/*lpEventAttributes=*/nullptr, /*bManualReset=*/TRUE,
                                   /*bInitialState=*/FALSE, /*lpName=*/nullptr);
};

ConsoleStop& State() {
  static ConsoleStop* state = new ConsoleStop;
  return *state;
}

BOOL WINAPI OnControl(DWORD event) {
  ConsoleStop& state = State();
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      {
        std::lock_guard lock(state.mutex);
        if (state.stop) state.stop();
      }
      // The process lives on after Ctrl+C and Ctrl+Break, and ends when the program is done.
      if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && state.finished != nullptr) {
        ::WaitForSingleObject(state.finished, INFINITE);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

void OnConsoleStop(std::function<void()> stop) {
  ConsoleStop& state = State();
  {
    std::lock_guard lock(state.mutex);
    state.stop = std::move(stop);
  }
  static const bool installed = ::SetConsoleCtrlHandler(&OnControl, /*Add=*/TRUE) != FALSE;
  (void)installed;
}

void ConsoleStopFinished() {
  if (State().finished != nullptr) ::SetEvent(State().finished);
}

}  // namespace yx::platform
