#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace yx::platform {

void NameThisThread(const char* name) {
  if (name == nullptr) return;
  // SetThreadDescription exists from Windows 10 on; looked up so that older systems still
  // load the plug-in.
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  auto setDescription = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(::GetProcAddress(kernel, "SetThreadDescription")));
  if (setDescription == nullptr) return;
  setDescription(::GetCurrentThread(), win32::WideFromUtf8(name).c_str());
}

}  // namespace yx::platform
