// Founding a sect: 创建宗门.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

// Founds a new sect led by the sender for 300000 spirit stones. The sect counter is
// initialised even when the founding is refused.
std::string CreateSect(Store& store, const std::string& player, const std::string& master);

}  // namespace yx
