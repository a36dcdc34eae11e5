// The stamps the game's waits count from: Unix seconds per PlayerId, each wait in a file and
// section of its own. The waits themselves (how long, who is spared) belong to the commands.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/store.h"

namespace yx {

enum class Cooldown {
  kPractice,    // 修炼
  kMining,      // 开采
  kSectCave,    // 前往宗门洞府
  kChallenged,  // the challenger's last duel
  kProtected,   // the last time one was challenged
};

// The stamp as a 64-bit number; a missing one reads 0.
int64_t CooldownStamp(Store& store, Cooldown which, std::string_view player);
// Stores the stamp's text as given ("0" clears the wait).
void SetCooldownStamp(Store& store, Cooldown which, std::string_view player,
                      std::string_view unixSeconds);

}  // namespace yx
