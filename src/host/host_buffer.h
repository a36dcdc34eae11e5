// Copying a text into one of the host's fixed-size buffers.
#pragma once

#include <cstddef>
#include <string_view>

namespace yx {

inline constexpr size_t kHostBufferSize = 256;

// Copies the GBK text and a terminating NUL, at most kHostBufferSize bytes in all; a text too
// long is cut before a whole character, never inside one. A null buffer is left alone.
void CopyToHostBuffer(char* buffer, std::string_view gbk);

}  // namespace yx
