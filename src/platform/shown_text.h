// Text from files and peers on its way to a terminal or a log line: a control character in it
// (ESC, BEL, CR, LF, ...) would move the cursor, ring the bell or start a forged line, so each
// is shown as \xNN instead. Backslashes stay: Windows paths are shown with them.
#pragma once

#include <string>
#include <string_view>

namespace yx::platform {

// UTF-8 text with every C0 control, DEL and C1 control escaped; everything else kept.
std::string ShownText(std::string_view utf8);

}  // namespace yx::platform
