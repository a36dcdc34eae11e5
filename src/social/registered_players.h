// Every registered player is numbered 1 .. 当前ID数 (the registry's counter, which is also the
// highest PlayerId ever given). The rankings, the census and the grant to all players walk
// that range.
#pragma once

#include <cstdint>
#include <string>

#include "store/player_files.h"
#include "store/store.h"

namespace yx {

// The stored counter text, exactly as the registry keeps it.
inline std::string RegisteredPlayerCountText(Store& store) {
  return store.Read(files::kIds, files::kCounterSection, files::kCounterKey);
}

// The counter as a number; missing or negative means nobody.
inline int32_t RegisteredPlayerCount(Store& store) {
  return store.ReadInt32(files::kIds, files::kCounterSection, files::kCounterKey);
}

}  // namespace yx
