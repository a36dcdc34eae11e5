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

std::optional<std::string> ReadWholeFile(const std::string& path, size_t growth) {
  // Readers share everything so that a concurrent replace or copy never fails because of us.
  Handle file(::CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            /*lpSecurityAttributes=*/nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                            /*hTemplateFile=*/nullptr));
  if (!file.valid()) return std::nullopt;
  std::string bytes;
  // Sized once: growing by doubling would hold up to twice a large file while it is read.
  LARGE_INTEGER size;
  if (::GetFileSizeEx(file.get(), &size) && size.QuadPart > 0 &&
      static_cast<uint64_t>(size.QuadPart) < std::numeric_limits<size_t>::max() / 2) {
    const size_t bytesOnDisk = static_cast<size_t>(size.QuadPart);
    bytes.reserve(bytesOnDisk + (growth > 0 ? bytesOnDisk / growth : 0));
  }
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

// NTFS journals its names itself: a created folder or a renamed file is on disk once the
// call returns with write-through, so there is nothing to sync.
void SyncFolderOf(const std::string&) {}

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
    entries.push_back({Utf8FromWide(name), (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
                       (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0});
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return entries;
}

std::optional<uint64_t> FreeBytes(const std::string& path) {
  ULARGE_INTEGER available;
  if (!::GetDiskFreeSpaceExW(WidePath(path).c_str(), &available, nullptr, nullptr)) {
    return std::nullopt;
  }
  return available.QuadPart;
}

std::optional<bool> IsLink(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(WidePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

std::optional<FileStamp> StatFile(const std::string& path) {
  // One attribute query, no handle: opening the file for its index costs a command more than
  // the rest of its work under Wine. The creation time stands in for the identity: a file put
  // in place of another (as editors save) was created anew.
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  auto ticks = [](const FILETIME& time) {  // 100-nanosecond units
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  FileStamp stamp;
  stamp.size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  stamp.modifiedNanoseconds = static_cast<int64_t>(ticks(data.ftLastWriteTime)) * 100;
  stamp.identity = ticks(data.ftCreationTime);
  return stamp;
}

}  // namespace yx::platform
