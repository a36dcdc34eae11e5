// What members do inside their sect: the daily sect sign-in, practice in the sect cave, the
// managers' level upgrade and donations of spirit stones.
#pragma once

#include <string>

#include "store/store.h"

namespace yx {

// 宗门签到: once a day per player, the master any number of times.
std::string SectSignIn(Store& store, const std::string& player, const std::string& master);
// 前往宗门洞府: once every 1800 seconds, never in seclusion.
std::string SectCavePractice(Store& store, const std::string& player, const std::string& master);
// 宗门升级: one level per call while the sect's total experience covers the next threshold.
std::string UpgradeSect(Store& store, const std::string& player, const std::string& master);
// 供奉宗门 + amount: a multiple of 10 stones, typed as plain digits of any length.
std::string DonateToSect(Store& store, const std::string& player, const std::string& master,
                         const std::string& argument);

}  // namespace yx
