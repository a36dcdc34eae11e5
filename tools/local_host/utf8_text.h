// Checks on the terminal's text before it goes to the plug-in.
#pragma once

#include <string>
#include <string_view>

namespace yx::local_host {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing
// past U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The text with every byte that is not part of a well-formed character shown as "?".
std::string Printable(std::string_view text);

// Chat texts break lines with CR LF; the terminal with LF.
std::string ForTerminal(std::string_view text);

}  // namespace yx::local_host
