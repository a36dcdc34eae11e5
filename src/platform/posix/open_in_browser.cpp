#include <spawn.h>
#include <sys/wait.h>

#include "platform/platform.h"

extern char** environ;

namespace yx::platform {

bool OpenInBrowser(const std::string& url) {
  std::string program = "xdg-open";
  char* arguments[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
    return false;
  }
  // xdg-open hands the page to the browser and returns; waiting leaves no zombie behind.
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace yx::platform
