// Command-line arguments and console output of the operator's programs. The arguments are
// taken from the wide command line: the narrow argv holds only what the ANSI code page can
// spell. A console gets UTF-16 through WriteConsoleW, whatever its code page; a file or pipe
// gets the UTF-8 bytes.
#include "platform/platform.h"
// shellapi.h needs windows.h, which wide_text.h includes, before it.
// clang-format off
#include "platform/win32/wide_text.h"
#include <shellapi.h>
// clang-format on

namespace yx::platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) {
    for (int i = 1; i < argc; ++i) arguments.push_back(GbkToUtf8(argv[i]));
    return arguments;
  }
  for (int i = 1; i < count; ++i) arguments.push_back(win32::Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

bool IsTerminal(OutputStream stream) {
  HANDLE out = ::GetStdHandle(stream == OutputStream::kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  return out != INVALID_HANDLE_VALUE && out != nullptr && ::GetConsoleMode(out, &mode);
}

void WriteText(OutputStream stream, std::string_view utf8) {
  HANDLE out = ::GetStdHandle(stream == OutputStream::kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (out == INVALID_HANDLE_VALUE || out == nullptr) return;
  DWORD mode = 0;
  if (::GetConsoleMode(out, &mode)) {
    std::wstring wide = win32::WideFromUtf8(utf8);
    DWORD written = 0;
    ::WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written,
                    /*lpReserved=*/nullptr);
    return;
  }
  while (!utf8.empty()) {
    DWORD put = 0;
    if (!::WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &put,
                     /*lpOverlapped=*/nullptr) ||
        put == 0) {
      return;
    }
    utf8.remove_prefix(put);
  }
}

std::string PathForPeople(std::string_view path) {
  std::string shown(path);
  for (char& c : shown) {
    if (c == '/') c = '\\';
  }
  return shown;
}

}  // namespace yx::platform
