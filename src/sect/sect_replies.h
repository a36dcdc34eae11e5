// Refusals that several sect command families answer with the same words.
#pragma once

#include <string_view>

namespace yx {

// The game words this refusal two ways, each command keeping its own.
inline constexpr std::string_view kNotInSect = "────────────\r\n┃你还没有进宗门呢\r\n────────────";
inline constexpr std::string_view kNotInSectShort =
    "────────────\r\n┃你还没进宗门呢\r\n────────────";
inline constexpr std::string_view kNoRight = "────────────\r\n┃你的权限不足\r\n────────────";

}  // namespace yx
