// The folder of the file this code was loaded from: the plug-in library when it is loaded as
// one, the program itself when the code is linked into an executable.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include "platform/platform.h"

namespace yx::platform {

std::string ModuleDirectory() {
  Dl_info info{};
  std::string file;
  if (::dladdr(reinterpret_cast<void*>(&ModuleDirectory), &info) != 0 &&
      info.dli_fname != nullptr) {
    file = info.dli_fname;
  }
  // The main program may be reported by the name it was started under, or not at all.
  if (file.empty() || file.find('/') == std::string::npos) file = "/proc/self/exe";
  char resolved[PATH_MAX];
  if (::realpath(file.c_str(), resolved) == nullptr) return {};
  std::string path = resolved;
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

}  // namespace yx::platform
