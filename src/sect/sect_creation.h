// Founding a sect: 创建宗门.
#pragma once

#include <string>
#include <string_view>

#include "store/store.h"

namespace yx {

// The refusal when 当前宗门数 gives no new SectId: SectIds are 32-bit numbers from 1 to
// 2147483647, and a count at the top (or below 0, by a hand edit) would hand a number that
// exists or will exist to a second sect. Only the operator can mend the count, so the router
// also logs this refusal.
inline constexpr std::string_view kNoSectNumberLeft =
    "────────────\r\n┃宗门创建失败\r\n┃宗门数量已达上限\r\n────────────";

// Founds a new sect led by the sender for 300000 spirit stones. The sect counter is
// initialised even when the founding is refused.
std::string CreateSect(Store& store, const std::string& player, const std::string& master);

}  // namespace yx
