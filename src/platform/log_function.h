// How the console writes to the host's log: one line of UTF-8 text. The host layer supplies
// it (and converts to the host's code page), so the console never depends on the host.
#pragma once

#include <functional>
#include <string>

namespace yx {

using LogFunction = std::function<void(const std::string& text)>;

}  // namespace yx
