/*
 * Fills strings with random bytes from the kernel and derives the user's configuration folder from
 * the environment.
 */
#include <sys/random.h>

#include <cerrno>
#include <cstdlib>

#include "platform/platform.h"

namespace yx::platform {

std::optional<std::string> SecureRandomBytes(size_t count) {
  std::string bytes(count, '\0');
  size_t filled = 0;
  while (filled < count) {
    const ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    // A call may deliver fewer bytes than asked, so the next one continues behind those already
    // filled.
    filled += static_cast<size_t>(got);
  }
  return bytes;
}

std::string UserConfigFolder() {
  // An empty or relative value is ignored and HOME decides.
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    return xdg;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return std::string(home) + "/.config";
}

}  // namespace yx::platform
