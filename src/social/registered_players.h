// Every player is numbered 1 .. 当前ID数 (the registry's counter, which is also the highest
// PlayerId ever given), read as a 32-bit number like every PlayerId. The rankings and the
// census account for that range from what the files hold, never by visiting each number: a
// hand-edited counter of 2147483647 costs no more than the true one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/store.h"

namespace yx {

// The stored counter text, exactly as the registry keeps it.
std::string RegisteredPlayerCountText(Store& store);

// The counter as a number; missing or negative means nobody.
int32_t RegisteredPlayerCount(Store& store);

// The player a key or section name stands for: the PlayerId text of a number 1 .. count,
// exactly as the game writes it ("7", never "07" or "+7", which a read of "7" does not find).
std::optional<int32_t> PlayerNumber(std::string_view name, int32_t count);

}  // namespace yx
