// What the services need of the system apart from files: the descriptor limit, error texts.
#include <sys/resource.h>

#include <cstring>

#include "platform/platform.h"

namespace yx::platform {

uint64_t RaiseDescriptorLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? UINT64_MAX : static_cast<uint64_t>(limit.rlim_cur);
}

std::string SystemErrorText(int code) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may not be in the buffer.
  const char* text = ::strerror_r(code, buffer, sizeof buffer);
  return text != nullptr ? std::string(text) : "error " + std::to_string(code);
}

std::optional<std::string> AnsiToUtf8(std::string_view) { return std::nullopt; }

}  // namespace yx::platform
