// The form of a message text that commands are matched against.
#pragma once

#include <string>
#include <string_view>

namespace yx {

// Removes every ASCII space and every full-width space (U+3000), so that 修 炼 and 修　炼 are
// the command 修炼 and the menus' spaced forms (切磋 XXX) match. Tabs and line breaks stay.
std::string NormaliseCommandText(std::string_view text);

}  // namespace yx
