/*
 * Fetches random bytes from the system generator and finds the user's settings folder through the
 * environment.
 */
#include <cstdlib>

#include "platform/platform.h"
// bcrypt.h needs windows.h, which wide_text.h includes, before it.
// clang-format off
#include "platform/win32/wide_text.h"
#include <bcrypt.h>
// clang-format on

namespace yx::platform {

std::optional<std::string> SecureRandomBytes(size_t count) {
  std::string bytes(count, '\0');
  // The null algorithm handle is valid only together with BCRYPT_USE_SYSTEM_PREFERRED_RNG.
  const NTSTATUS status =
      BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(count),
                      BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (!BCRYPT_SUCCESS(status)) return std::nullopt;
  return bytes;
}

std::string UserConfigFolder() {
  const wchar_t* appData = _wgetenv(L"APPDATA");
  if (appData == nullptr || *appData == L'\0') return {};
  std::string folder = win32::Utf8FromWide(appData);
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  // No slash is added at the end, unlike ModuleDirectory, so a caller must add one.
  return folder;
}

}  // namespace yx::platform
