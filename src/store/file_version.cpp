// Store::FileVersion, apart from the engine: it only reports what the file cache keeps.
#include "store/ini_store_state.h"

namespace yx {

uint64_t Store::FileVersion(std::string_view file) {
  const PendingFile* open = Touch(file);
  return open != nullptr && open->cached != nullptr ? open->cached->version : 0;
}

}  // namespace yx
