#include <pthread.h>

#include <string>

#include "platform/platform.h"

namespace yx::platform {

void NameThisThread(const char* name) {
  if (name == nullptr) return;
  // Linux keeps 15 bytes; cut at a character boundary so the name stays valid UTF-8.
  std::string shortName = name;
  if (shortName.size() > 15) {
    size_t cut = 15;
    while (cut > 0 && (static_cast<unsigned char>(shortName[cut]) & 0xC0) == 0x80) --cut;
    shortName.resize(cut);
  }
  ::pthread_setname_np(::pthread_self(), shortName.c_str());
}

}  // namespace yx::platform
