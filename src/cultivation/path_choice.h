// The one-time, irreversible choice of cultivation path: 正常练气 (the realm ladder, the
// tribulation, then a branch) or 无限练气 (endless qi-refining layers). Each path has an asking
// command that explains and a confirming command that writes the choice.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

std::string AskUnlimitedPath(Store& store, const std::string& player, const std::string& master);
std::string AskNormalPath(Store& store, const std::string& player, const std::string& master);
// Writes 修炼方向 "无限练气", 已选择 "真" and the realm 1000 (layer 0).
std::string ChooseUnlimitedPath(Store& store, const std::string& player, const std::string& master);
// Writes 修炼方向 "正常练气", 已选择 "真" and the realm 0 (no realm yet).
std::string ChooseNormalPath(Store& store, const std::string& player, const std::string& master);

}  // namespace yx
