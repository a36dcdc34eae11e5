// 渡劫 and the choice of direction before the last tribulation. From 渡劫期1重 to 渡劫期12重 each
// step is taken by 渡劫: two rolls of 1..100, success when the first is not below the second;
// a failure costs a drawn 1..300 points (100..300 on the last step towards the immortals). At
// 渡劫期12重 the player first chooses, once, 羽化升仙 (next 散仙1重) or 坠入魔道 (next 入魔1重).
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

std::string Tribulation(Store& store, const std::string& player, const std::string& master);
std::string AskAscend(Store& store, const std::string& player, const std::string& master);
std::string AskFallToDemon(Store& store, const std::string& player, const std::string& master);
std::string ChooseAscend(Store& store, const std::string& player, const std::string& master);
std::string ChooseFallToDemon(Store& store, const std::string& player, const std::string& master);

}  // namespace yx
