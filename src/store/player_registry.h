// Gives every sender a sequential PlayerId on first contact, and reads the PlayerIds that
// players type to name each other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/store.h"

namespace yx {

// The highest PlayerId the registry gives: the counter is kept in double precision like every
// sum of the game, and 2^53 is the last number from which +1 is still exact. Beyond it two
// players would get the same number.
inline constexpr int64_t kHighestPlayerId = int64_t{1} << 53;

enum class Registration {
  kRegistered,        // known already, or numbered now
  kUnkeyable,         // empty or not storable as an INI key: nothing written
  kNumbersExhausted,  // the counter gives no new number in 1 .. kHighestPlayerId: nothing written
};

// Registers the sender unless already registered (an entry reading 1 or more). A new player
// gets the counter + 1 and starts with 玩家修为 and 玩家灵石 "0".
Registration RegisterPlayer(Store& store, std::string_view openId);

// The PlayerId stored for the identifier; "" when none (or when openId is empty).
std::string PlayerIdOf(Store& store, std::string_view openId);

// A command argument that names a player, in the one form every check and every write of the
// command uses: trimmed exactly as the store trims a key name (so "4" + tab is player 4, not a
// stranger to the checks who is player 4 to the files). What still holds a control character
// after that names nobody and becomes "", which no entry has and no write accepts.
std::string NamedPlayerId(std::string_view argument);

// The sender is the master when the two PlayerIds are equal texts; while the operator has no
// PlayerId nobody is.
inline bool IsMaster(std::string_view player, std::string_view master) {
  return !master.empty() && player == master;
}

}  // namespace yx
