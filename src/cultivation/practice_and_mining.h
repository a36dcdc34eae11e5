// 修炼 and 开采: the two repeatable earning commands. Each is refused in seclusion and within
// 299 seconds of the player's last use (the master is never held by the cooldown), draws its
// reward from the operator's range and answers with a card ending in the sect and gender block.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

std::string Practice(Store& store, const std::string& player, const std::string& master);
std::string Mine(Store& store, const std::string& player, const std::string& master);

}  // namespace yx
