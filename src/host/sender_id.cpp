/*
 * Turns host ids into map-safe text and back. An id is kept as UTF-8 only if converting it back
 * gives the same bytes; otherwise it is spelled out in hex behind a marker.
 */
#include "host/sender_id.h"

#include "platform/platform.h"

namespace yx {
namespace {

constexpr char kHexMark = '\x7F';
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

int HexValue(char c) {
  const size_t at = kHexDigits.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string SenderIdFromHost(std::string_view gbk) {
  std::string utf8 = platform::GbkToUtf8(gbk);
  if (gbk.find(kHexMark) == std::string_view::npos && platform::Utf8ToGbk(utf8) == gbk) {
    return utf8;
  }
  // "\xFFA" holds the bytes FF and 41 and becomes DEL followed by "FF41".
  std::string id(1, kHexMark);
  id.reserve(1 + 2 * gbk.size());
  for (char c : gbk) {
    const auto byte = static_cast<unsigned char>(c);
    id += kHexDigits[byte >> 4];
    id += kHexDigits[byte & 0xF];
  }
  return id;
}

std::string SenderIdToHost(std::string_view id) {
  // One marker plus two digits per byte is an odd length, so an even one cannot be the hex form.
  if (id.empty() || id.front() != kHexMark || id.size() % 2 == 0) return platform::Utf8ToGbk(id);
  std::string bytes;
  bytes.reserve(id.size() / 2);
  for (size_t i = 1; i < id.size(); i += 2) {
    const int high = HexValue(id[i]);
    const int low = HexValue(id[i + 1]);
    if (high < 0 || low < 0) return platform::Utf8ToGbk(id);
    bytes += static_cast<char>(high << 4 | low);
  }
  return bytes;
}

}  // namespace yx
