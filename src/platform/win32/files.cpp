// Reading files, testing paths, creating folders and listing them with the wide-character
// Windows calls, so names outside the machine's ANSI code page work.
#include <limits>

#include "platform/platform.h"
#include "platform/win32/wide_text.h"

namespace yx::platform {
namespace {

using win32::Handle;
using win32::Utf8FromWide;
using win32::WidePath;

DWORD AttributesOf(const std::string& path) {
  std::wstring wide = WidePath(path);
  if (wide.empty()) return INVALID_FILE_ATTRIBUTES;
  return ::GetFileAttributesW(wide.c_str());
}

// Windows rejects a trailing separator in some calls; the folder is the same without it.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/' && path[path.size() - 2] != ':') path.pop_back();
  return path;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path) {
  // Readers share everything so that a concurrent replace or copy never fails because of us.
  Handle file(::CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            /*lpSecurityAttributes=*/nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            /*hTemplateFile=*/nullptr));
  if (!file.valid()) return std::nullopt;
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, /*lpOverlapped=*/nullptr)) {
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

bool FileExists(const std::string& path) {
  DWORD attributes = AttributesOf(WithoutTrailingSlash(path));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  DWORD attributes = AttributesOf(WithoutTrailingSlash(path));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDirectories(const std::string& path) {
  if (path.empty()) return false;
  // Every prefix that ends before a separator, then the whole path. Prefixes such as "C:" or
  // a network share's name cannot be created and need not be: only the end result counts.
  for (size_t end = path.find_first_of("/\\", 1);; end = path.find_first_of("/\\", end + 1)) {
    std::string prefix = path.substr(0, end);
    if (!prefix.empty() && !DirectoryExists(prefix)) {
      ::CreateDirectoryW(WidePath(prefix).c_str(), /*lpSecurityAttributes=*/nullptr);
    }
    if (end == std::string::npos) break;
  }
  return DirectoryExists(path);
}

std::optional<std::vector<DirectoryEntry>> ListDirectory(const std::string& path) {
  std::string pattern = path;
  if (!pattern.empty() && pattern.back() != '/' && pattern.back() != '\\') pattern += '/';
  pattern += '*';
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW(WidePath(pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    // An existing but empty folder still holds "." and "..", so failure means no folder.
    return std::nullopt;
  }
  std::vector<DirectoryEntry> entries;
  do {
    std::wstring_view name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    entries.push_back(
        {Utf8FromWide(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return entries;
}

std::optional<FileStamp> StatFile(const std::string& path) {
  // Attribute access only, sharing everything: the stamp must never block a writer.
  Handle file(::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            /*lpSecurityAttributes=*/nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, /*hTemplateFile=*/nullptr));
  if (!file.valid()) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  FileStamp stamp;
  stamp.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  uint64_t ticks = (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                   info.ftLastWriteTime.dwLowDateTime;  // 100-nanosecond units
  stamp.modifiedNanoseconds = static_cast<int64_t>(ticks) * 100;
  stamp.identity = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return stamp;
}

}  // namespace yx::platform
