// 修仙个人信息 and 查询修仙者: the read-only player card (number, balances, realm, sect and
// gender). Neither command writes anything.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

// The sender's own card.
std::string ShowProfile(Store& store, const std::string& player, const std::string& master);
// The card of the player whose number is the argument; "玩家不存在" unless that number has a
// 修为 entry.
std::string LookupPlayer(Store& store, const std::string& player, const std::string& argument,
                         const std::string& master);

}  // namespace yx
