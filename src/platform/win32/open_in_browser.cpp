#include "platform/platform.h"
// shellapi.h needs windows.h, which wide_text.h includes, before it.
// clang-format off
#include "platform/win32/wide_text.h"
#include <shellapi.h>
// clang-format on

namespace yx::platform {

bool OpenInBrowser(const std::string& url) {
  const std::wstring wide = win32::WideFromUtf8(url);
  const auto result = reinterpret_cast<intptr_t>(
      ShellExecuteW(/*hwnd=*/nullptr, L"open", wide.c_str(), /*lpParameters=*/nullptr,
                    /*lpDirectory=*/nullptr, SW_SHOWNORMAL));
  return result > 32;  // ShellExecute's way of saying it succeeded
}

}  // namespace yx::platform
