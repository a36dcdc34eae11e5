// Founding a sect: 创建宗门.
#pragma once

#include <string>
#include <string_view>

#include "store/store.h"

namespace yx {

// The refusal when no new SectId is left: SectIds are 32-bit numbers from 1 to 2147483647,
// and a new sect takes the number above both 当前宗门数 and every sect in use. Only the
// operator can mend a count at the top, so the router also logs this refusal.
inline constexpr std::string_view kNoSectNumberLeft =
    "────────────\r\n┃宗门创建失败\r\n┃宗门数量已达上限\r\n────────────";
inline constexpr std::string_view kSectFounded =
    "────────────\r\n┃宗门创建成功\r\n┃消耗300000灵石\r\n────────────";

// Founds a new sect led by the sender for 300000 spirit stones, numbered past a 当前宗门数
// that a hand edit left behind the sects in use (never over a live sect), which then holds the
// new number. The sect counter is initialised even when the founding is refused.
std::string CreateSect(Store& store, const std::string& player, const std::string& master);

}  // namespace yx
