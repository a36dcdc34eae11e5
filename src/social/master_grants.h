// The master's grants: cultivation or spirit stones to one player, or spirit stones to every
// player 1 .. 当前ID数. A negative amount takes them away; nothing is clamped. Anyone but the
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
// Adds the amount to the balance of every PlayerId 1 .. 当前ID数 and writes the sum: the
// entries 玩家灵石.ini holds are changed where they stand, and the numbers it lacks are
// appended in ascending order (amount 0 gives them "0").
std::string GrantStonesToAll(Store& store, int64_t amount, const std::string& player,
                             const std::string& master);

// The most numbers without a balance one grant to all players writes: half a million appends
// take about half a second (a million took up to 1.1 s under Wine). A counter whose range holds
// more numbers than that without an entry stands far beyond the players the files hold (a hand
// edit: near 2147483647, writing them all would take minutes and gigabytes while every command
// waits), so the grant is refused with kCounterFarBeyondPlayers, which the router also logs,
// and nothing changes.
inline constexpr int64_t kMostNewBalances = 500000;
inline constexpr std::string_view kCounterFarBeyondPlayers =
    "──────────────\r\n┃发放失败\r\n┃当前ID数远超已有的玩家\r\n┃请先修正修仙ID.ini\r\n"
    "──────────────";

}  // namespace yx
