// Gives every sender a sequential PlayerId on first contact, and reads the PlayerIds that
// players type to name each other.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "store/store.h"

namespace yx {

// The highest PlayerId there is: PlayerIds are 32-bit numbers, as the rankings, the census
// and the grant to all players read them, so a number beyond would be a player none of them
// sees.
inline constexpr int64_t kHighestPlayerId = std::numeric_limits<int32_t>::max();

enum class Registration {
  kRegistered,  // known already, or numbered now
  // Numbered now, past a 当前ID数 that had fallen behind the PlayerIds in use (lowered, deleted,
  // emptied or made no number by hand, or below 0); the counter now holds the new number.
  kRegisteredPastCounter,
  kUnkeyable,         // empty or not storable as an INI key: nothing written
  kNumbersExhausted,  // no number is left in 1 .. kHighestPlayerId: nothing written
};

// Registers the sender unless already registered (an entry reading 1 or more). A new player
// gets the next number above both the counter and every PlayerId in use, which the counter
// then holds, and starts with 玩家修为 and 玩家灵石 "0".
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
