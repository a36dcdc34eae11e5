/*
 * Empty definitions for the shared interface; `stop` is dropped without being called.
 */
#include "platform/platform.h"

namespace yx::platform {

void OnConsoleStop(std::function<void()>) {}

void ConsoleStopFinished() {}

}  // namespace yx::platform
