// Two small player facts: the gender, set once and never changed, and the backpack view of
// the keepsakes won in the treasure pavilion.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

// Only the argument's first character counts: 设置性别男生 sets 男.
std::string SetGender(Store& store, const std::string& player, const std::string& master,
                      const std::string& argument);

// Every item with a count other than 0; the lucky coins kept in the same section are not shown.
std::string ShowBag(Store& store, const std::string& player, const std::string& master);

}  // namespace yx
