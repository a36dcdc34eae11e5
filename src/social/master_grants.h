// The master's grants: cultivation or spirit stones to one player, or spirit stones to every
// registered player. A negative amount takes them away; nothing is clamped. Anyone but the
// master gets "你没有权限" and nothing changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/store.h"

namespace yx {

// The master's answer to a grant without a usable "ID:数量" argument; `command` is 赐修为 or
// 赐灵石.
std::string GrantFormatText(std::string_view command);

// `target` is the PlayerId text the router split off the argument; it is not checked, so a
// grant to a number without an entry creates one. A target that cannot be stored at all (one
// holding "=", say) changes nothing and gets the format text, never a grant that did not happen.
std::string GrantCultivation(Store& store, const std::string& target, int64_t amount,
                             const std::string& player, const std::string& master);
std::string GrantSpiritStones(Store& store, const std::string& target, int64_t amount,
                              const std::string& player, const std::string& master);
// Writes the balance of every player 1 .. 当前ID数 that exists: each entry of 玩家灵石, and each
// PlayerId that 修仙ID.ini registers but that has no balance yet (amount 0 turns it into "0").
// Numbers that no player holds get no entry.
std::string GrantStonesToAll(Store& store, int64_t amount, const std::string& player,
                             const std::string& master);

}  // namespace yx
