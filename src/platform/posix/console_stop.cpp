#include "platform/platform.h"

namespace yx::platform {

void OnConsoleStop(std::function<void()>) {}

}  // namespace yx::platform
