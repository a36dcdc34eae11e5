/*
 * Tells a file's encoding from its bytes and turns UTF-8 or UTF-16 text into GBK. DetectEncoding
 * looks for a byte-order mark and otherwise walks the text with Utf8CharLength. FileAsGbk uses
 * UTF-8 as the common middle form: UTF-16 passes through Utf16AsUtf8 first, and the platform's
 * codec does the last step.
 */
#include "admin/file_encoding.h"

#include <cstdint>

#include "platform/platform.h"

namespace yx::admin {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Length of the well-formed UTF-8 character at the start of `text` (no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0.
size_t Utf8CharLength(std::string_view text) {
  // `text` must not be empty, since byte(0) is read unchecked; DetectEncoding calls only while
  // bytes remain. The cast keeps bytes from 0x80 up from comparing as negative where char is
  // signed.
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // These four leads narrow the second byte. E0 80 80 would be an overlong U+0000 and ED A0 80
    // the surrogate U+D800; both fail here though their bytes look like continuations.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size is compared first, so that a character cut off at the end of the text is refused
  // before byte(1) is read.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

// UTF-16 with its mark as UTF-8; nullopt for a lone surrogate or an odd byte count.
std::optional<std::string> Utf16AsUtf8(std::string_view bytes) {
  const bool big = bytes.starts_with("\xFE\xFF");
  // Drops the mark without looking, so the caller must have seen one, as FileAsGbk has through
  // DetectEncoding.
  bytes.remove_prefix(2);
  if (bytes.size() % 2 != 0) return std::nullopt;
  auto unit = [&](size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return big ? static_cast<uint32_t>(a << 8 | b) : static_cast<uint32_t>(b << 8 | a);
  };
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 2) {
    uint32_t code = unit(i);
    if (code >= 0xDC00 && code <= 0xDFFF) return std::nullopt;
    if (code >= 0xD800 && code <= 0xDBFF) {
      // i + 3 is the last byte of the second unit; a high surrogate at the very end has no
      // partner.
      if (i + 3 >= bytes.size()) return std::nullopt;
      const uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      // U+4E2D becomes E4 B8 AD: the top four bits, then six, then six.
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

FileEncoding DetectEncoding(std::string_view bytes) {
  // Has to precede the walk below: FE and FF never occur in UTF-8, so UTF-16 would otherwise come
  // out as GBK.
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return FileEncoding::kUtf16;
  if (bytes.starts_with(kByteOrderMark)) return FileEncoding::kUtf8Bom;
  bool beyondAscii = false;
  while (!bytes.empty()) {
    const size_t length = Utf8CharLength(bytes);
    if (length == 0) return FileEncoding::kGbk;
    beyondAscii = beyondAscii || length > 1;
    bytes.remove_prefix(length);
  }
  // Pure ASCII and an empty file count as GBK, so there is nothing to convert in them.
  return beyondAscii ? FileEncoding::kUtf8 : FileEncoding::kGbk;
}

std::string EncodingName(FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::kUtf8:
      return "UTF-8";
    case FileEncoding::kUtf8Bom:
      return "UTF-8（带 BOM）";
    case FileEncoding::kUtf16:
      return "UTF-16（记事本的“Unicode”）";
    case FileEncoding::kGbk:
      break;
  }
  return "GBK";
}

std::optional<std::string> FileAsGbk(std::string_view bytes) {
  std::optional<std::string> utf8;
  if (DetectEncoding(bytes) == FileEncoding::kUtf16) {
    utf8 = Utf16AsUtf8(bytes);
    if (!utf8) return std::nullopt;
    // `bytes` now views `utf8`, which is declared outside this block so that it lives until the
    // return.
    bytes = *utf8;
  }
  // The mark is no part of the text and has to go before the conversion and the comparison below.
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  std::string gbk = platform::Utf8ToGbk(bytes);
  // The codec writes "?" for a character GBK lacks; only a round trip tells it from a real "?".
  if (platform::GbkToUtf8(gbk) != bytes) return std::nullopt;
  return gbk;
}

}  // namespace yx::admin
