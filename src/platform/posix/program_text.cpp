// Command-line arguments and console output of the operator's programs. POSIX terminals take
// UTF-8, and arguments arrive in the terminal's encoding, which is UTF-8 on every system the
// native build is meant for.
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace yx::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

void WriteText(OutputStream stream, std::string_view utf8) {
  int fd = stream == OutputStream::kOut ? STDOUT_FILENO : STDERR_FILENO;
  while (!utf8.empty()) {
    ssize_t put = ::write(fd, utf8.data(), utf8.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    utf8.remove_prefix(static_cast<size_t>(put));
  }
}

bool IsTerminal(OutputStream stream) {
  return ::isatty(stream == OutputStream::kOut ? STDOUT_FILENO : STDERR_FILENO) == 1;
}

std::string PathForPeople(std::string_view path) { return std::string(path); }

}  // namespace yx::platform
