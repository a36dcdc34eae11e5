// Whole-file replace by a temporary in the same folder: written, flushed to disk, then moved
// over the old file in one step (MoveFileExW with REPLACE_EXISTING | WRITE_THROUGH). A crash
// leaves either the old file or the new one, plus at worst a stray temporary.
#include <atomic>

#include "platform/platform.h"
#include "platform/win32/handle_io.h"
#include "platform/win32/wide_text.h"

namespace yx::platform {
namespace {

using win32::Handle;
using win32::WidePath;
using win32::WriteAll;

std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + std::string(kTemporaryInfix) + std::to_string(::GetCurrentProcessId()) + "." +
         std::to_string(counter++);
}

bool IsPassingLock(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION;
}

}  // namespace

std::optional<std::string> WriteTemporary(const std::string& path, std::string_view bytes) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string temporary = TemporaryNameFor(path);
    std::wstring wide = WidePath(temporary);
    Handle file(::CreateFileW(wide.c_str(), GENERIC_WRITE, /*dwShareMode=*/0,
                              /*lpSecurityAttributes=*/nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              /*hTemplateFile=*/nullptr));
    if (!file.valid() && ::GetLastError() == ERROR_FILE_EXISTS) continue;
    if (!file.valid()) return std::nullopt;
    bool written = WriteAll(file.get(), bytes) && ::FlushFileBuffers(file.get());
    written = file.Close() && written;
    if (written) return temporary;
    ::DeleteFileW(wide.c_str());
    return std::nullopt;
  }
  return std::nullopt;
}

bool MoveTemporaryOver(const std::string& temporary, const std::string& path) {
  std::wstring from = WidePath(temporary);
  std::wstring to = WidePath(path);
  // A reader that opened the old file without delete sharing (a virus scanner, an editor)
  // blocks the move for a moment; a few short retries ride that out.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (::MoveFileExW(from.c_str(), to.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    if (!IsPassingLock(::GetLastError()) || DirectoryExists(path)) break;
    ::Sleep(20);
  }
  return false;
}

bool CommitReplace(const std::string& temporary, const std::string& path) {
  if (MoveTemporaryOver(temporary, path)) return true;
  ::DeleteFileW(WidePath(temporary).c_str());
  return false;
}

void DiscardTemporary(const std::string& temporary) { ::DeleteFileW(WidePath(temporary).c_str()); }

bool ReplaceWholeFile(const std::string& path, std::string_view bytes) {
  std::optional<std::string> temporary = WriteTemporary(path, bytes);
  return temporary && CommitReplace(*temporary, path);
}

}  // namespace yx::platform
