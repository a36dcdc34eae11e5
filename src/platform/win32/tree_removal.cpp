// Removing a folder tree and renaming in place, for the operator's backup chores. A reparse
// point (a junction or symbolic link) is removed itself and never entered, so nothing outside
// the tree is ever touched.
#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace yx::platform {
namespace {

using win32::WidePath;

bool RemoveWide(const std::wstring& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  // A read-only file or folder refuses deletion until the attribute is gone.
  if (attributes & FILE_ATTRIBUTE_READONLY)
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ::DeleteFileW(path.c_str()) != 0;
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") RemoveWide(path + L"\\" + name);
      } while (::FindNextFileW(search, &found));
      ::FindClose(search);
    }
  }
  return ::RemoveDirectoryW(path.c_str()) != 0;
}

}  // namespace

bool RemoveTree(const std::string& path) {
  std::wstring wide = WidePath(path);
  while (wide.size() > 3 && wide.back() == L'\\') wide.pop_back();
  return !wide.empty() && RemoveWide(wide);
}

// Without MOVEFILE_REPLACE_EXISTING the move fails when the target exists, and without
// MOVEFILE_COPY_ALLOWED it never turns into a copy across volumes.
bool RenamePath(const std::string& from, const std::string& to) {
  return ::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), /*dwFlags=*/0) != 0;
}

}  // namespace yx::platform
