/*
 * Converts text between UTF-8 and UTF-16 in two passes: the first Windows call only measures, the
 * second fills a string of exactly that length. WidePath builds on WideFromUtf8 and then changes
 * the separators in place. Empty input and failed conversion both give an empty string, so a
 * caller that must tell them apart has to look at its input.
 */
#include "platform/win32/wide_text.h"

#include <limits>

namespace yx::platform::win32 {

std::wstring WideFromUtf8(std::string_view utf8) {
  // The Windows call takes its count as an int and treats 0 as an error, so both cases end here.
  if (utf8.empty() || utf8.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return {};
  int size = static_cast<int>(utf8.size());
  // With an explicit size no terminator is counted: "é" is 2 bytes in and length 1 out.
  int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size,
                                     /*lpWideCharStr=*/nullptr, /*cchWideChar=*/0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty() || wide.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return {};
  int size = static_cast<int>(wide.size());
  int length = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size,
                                     /*lpMultiByteStr=*/nullptr, /*cbMultiByte=*/0,
                                     /*lpDefaultChar=*/nullptr, /*lpUsedDefaultChar=*/nullptr);
  if (length <= 0) return {};
  std::string utf8(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), length,
                        /*lpDefaultChar=*/nullptr, /*lpUsedDefaultChar=*/nullptr);
  return utf8;
}

std::wstring WidePath(std::string_view utf8Path) {
  std::wstring wide = WideFromUtf8(utf8Path);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

}  // namespace yx::platform::win32
