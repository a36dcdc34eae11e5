// 修仙签到 (18888 修为 and 18888 灵石 once per calendar day; the master any number of times) and
// seclusion: asking and confirming its start, asking and confirming its end, which pays 5000 修为
// per whole hour spent, at most 240000.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

std::string SignIn(Store& store, const std::string& player, const std::string& master);
std::string AskSeclusion(Store& store, const std::string& player, const std::string& master);
std::string StartSeclusion(Store& store, const std::string& player, const std::string& master);
std::string AskEndSeclusion(Store& store, const std::string& player, const std::string& master);
std::string EndSeclusion(Store& store, const std::string& player, const std::string& master);

}  // namespace yx
