#include "admin/file_encoding.h"

#include "platform/platform.h"

namespace yx::admin {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Length of the well-formed UTF-8 character at the start of `text` (no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0.
size_t Utf8CharLength(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

FileEncoding DetectEncoding(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) return FileEncoding::kUtf8Bom;
  bool beyondAscii = false;
  while (!bytes.empty()) {
    const size_t length = Utf8CharLength(bytes);
    if (length == 0) return FileEncoding::kGbk;
    beyondAscii = beyondAscii || length > 1;
    bytes.remove_prefix(length);
  }
  return beyondAscii ? FileEncoding::kUtf8 : FileEncoding::kGbk;
}

std::string EncodingName(FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::kUtf8:
      return "UTF-8";
    case FileEncoding::kUtf8Bom:
      return "UTF-8（带 BOM）";
    case FileEncoding::kGbk:
      break;
  }
  return "GBK";
}

std::optional<std::string> Utf8FileAsGbk(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  std::string gbk = platform::Utf8ToGbk(bytes);
  // The codec writes "?" for a character GBK lacks; only a round trip tells it from a real "?".
  if (platform::GbkToUtf8(gbk) != bytes) return std::nullopt;
  return gbk;
}

}  // namespace yx::admin
