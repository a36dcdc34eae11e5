// What the services need of the system apart from files: the descriptor limit, error texts,
// the ANSI code page.
#include <string>

#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace yx::platform {

// Windows has no per-process limit of this kind on sockets.
uint64_t RaiseDescriptorLimit() { return 0; }

std::string SystemErrorText(int code) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = length > 0 && text != nullptr ? std::wstring(text, length) : L"";
  if (text != nullptr) ::LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) {
    wide.pop_back();
  }
  std::string utf8 = win32::Utf8FromWide(wide);
  return utf8.empty() ? "error " + std::to_string(code) : utf8;
}

std::optional<std::string> AnsiToUtf8(std::string_view ansi) {
  if (ansi.empty()) return std::string();
  const int size = static_cast<int>(ansi.size());
  const int wideLength =
      ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size, nullptr, 0);
  if (wideLength <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size, wide.data(), wideLength);
  std::string utf8 = win32::Utf8FromWide(wide);
  if (utf8.empty()) return std::nullopt;
  return utf8;
}

}  // namespace yx::platform
