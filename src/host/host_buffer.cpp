/*
 * Measures the prefix that fits first, then copies it in one go.
 */
#include "host/host_buffer.h"

#include <cstring>

#include "platform/text_pieces.h"

namespace yx {

void CopyToHostBuffer(char* buffer, std::string_view gbk) {
  if (buffer == nullptr) return;
  size_t length = 0;
  while (length < gbk.size()) {
    size_t piece = platform::GbkPieceLength(gbk.substr(length));
    // One byte stays reserved for the NUL: at length 254 a two-byte character would make 256 >
    // 255.
    if (length + piece > kHostBufferSize - 1) break;
    length += piece;
  }
  std::memcpy(buffer, gbk.data(), length);
  buffer[length] = '\0';
}

}  // namespace yx
