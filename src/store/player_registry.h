// Gives every sender a sequential PlayerId on first contact.
#pragma once

#include <string>
#include <string_view>

#include "store/store.h"

namespace yx {

// Registers the sender unless already registered (an entry reading 1 or more). A new player
// gets the counter + 1 and starts with 玩家修为 and 玩家灵石 "0". Returns false, writing
// nothing, for an identifier that is empty or cannot be an INI key.
bool RegisterPlayer(Store& store, std::string_view openId);

// The PlayerId stored for the identifier; "" when none (or when openId is empty).
std::string PlayerIdOf(Store& store, std::string_view openId);

// The sender is the master when the two PlayerIds are equal texts; while the operator has no
// PlayerId nobody is.
inline bool IsMaster(std::string_view player, std::string_view master) {
  return !master.empty() && player == master;
}

}  // namespace yx
