// GBK <-> UTF-8 through the code page 936 services, by way of UTF-16. Anything that cannot be
// converted becomes one "?" so the result is always valid text.
#include <limits>

#include "platform/platform.h"
#include "platform/text_pieces.h"
#include "platform/win32/wide_text.h"

namespace yx::platform {
namespace {

constexpr UINT kGbk = 936;

// The strict conversion of a whole text; false when any character is invalid.
bool DecodeStrict(UINT codePage, std::string_view bytes, std::wstring& wide) {
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return false;
  int size = static_cast<int>(bytes.size());
  int length = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                                     /*lpWideCharStr=*/nullptr, /*cchWideChar=*/0);
  if (length <= 0) return false;
  size_t start = wide.size();
  wide.resize(start + static_cast<size_t>(length));
  ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data() + start,
                        length);
  return true;
}

// Decodes piece by piece, each piece one character as `pieceLength` measures it, so one bad
// character costs one "?" and the rest survives. Only used when the strict pass failed.
std::wstring DecodeLenient(UINT codePage, std::string_view bytes,
                           size_t (*pieceLength)(std::string_view)) {
  std::wstring wide;
  while (!bytes.empty()) {
    size_t length = pieceLength(bytes);
    if (!DecodeStrict(codePage, bytes.substr(0, length), wide)) wide += L'?';
    bytes.remove_prefix(length);
  }
  return wide;
}

std::wstring Decode(UINT codePage, std::string_view bytes,
                    size_t (*pieceLength)(std::string_view)) {
  std::wstring wide;
  if (DecodeStrict(codePage, bytes, wide)) return wide;
  return DecodeLenient(codePage, bytes, pieceLength);
}

// GBK holds no character beyond the basic plane: a surrogate pair becomes one "?", not two.
void ReplaceSurrogatePairs(std::wstring& wide) {
  size_t out = 0;
  for (size_t i = 0; i < wide.size(); ++i) {
    wchar_t c = wide[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
        wide[i + 1] <= 0xDFFF) {
      ++i;
      c = L'?';
    }
    wide[out++] = c;
  }
  wide.resize(out);
}

std::string Encode(UINT codePage, std::wstring_view wide) {
  if (wide.empty() || wide.size() > static_cast<size_t>(std::numeric_limits<int>::max()) / 4) {
    return {};
  }
  int size = static_cast<int>(wide.size());
  // No best-fit mapping: a character GBK lacks becomes "?", never a look-alike letter.
  DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* substitute = codePage == CP_UTF8 ? nullptr : "?";
  int length = ::WideCharToMultiByte(codePage, flags, wide.data(), size, /*lpMultiByteStr=*/nullptr,
                                     /*cbMultiByte=*/0, substitute, /*lpUsedDefaultChar=*/nullptr);
  if (length <= 0) return {};
  std::string bytes(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), length, substitute,
                        /*lpUsedDefaultChar=*/nullptr);
  return bytes;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  return Encode(CP_UTF8, Decode(kGbk, gbk, GbkPieceLength));
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  std::wstring wide = Decode(CP_UTF8, utf8, Utf8PieceLength);
  ReplaceSurrogatePairs(wide);
  return Encode(kGbk, wide);
}

}  // namespace yx::platform
