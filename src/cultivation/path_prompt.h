// The prompt to choose a cultivation path, answered to 突破 and 一键突破 before a path is chosen.
#pragma once

#include <string>

namespace yx {

std::string PathPrompt();

}  // namespace yx
