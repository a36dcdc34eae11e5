// The sect and gender block that ends the practice, mining, profile and look-up cards.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

// "┃宗门：无" until the player has a sect, then the sect's number and name; the gender, or
// "未设置" when it was never set.
std::string SectGenderTail(Store& store, const std::string& player);

}  // namespace yx
