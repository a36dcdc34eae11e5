// In-place writes with WriteFile at an offset and FlushFileBuffers. Every handle shares
// reading, writing and deletion, so other readers and the backup's copy can read meanwhile,
// and is closed at once, so a file replaced by hand is never written through a stale handle.
#include "platform/platform.h"
#include "platform/win32/handle_io.h"
#include "platform/win32/wide_text.h"

namespace yx::platform {
namespace {

using win32::Handle;
using win32::SetSize;
using win32::WidePath;
using win32::WriteAll;
using win32::WriteAllAt;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenForWriting(const std::string& path, DWORD access, DWORD disposition) {
  return ::CreateFileW(WidePath(path).c_str(), access, kShareAll,
                       /*lpSecurityAttributes=*/nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       /*hTemplateFile=*/nullptr);
}

}  // namespace

bool PatchFile(const std::string& path, const std::vector<FilePatch>& patches,
               std::optional<uint64_t> cutTo) {
  Handle file(OpenForWriting(path, GENERIC_WRITE, OPEN_EXISTING));
  if (!file.valid()) return false;
  bool ok = true;
  for (const FilePatch& patch : patches) {
    if (!(ok = WriteAllAt(file.get(), patch.bytes, patch.offset))) break;
  }
  if (ok && cutTo) ok = SetSize(file.get(), *cutTo);
  return file.Close() && ok;
}

bool SyncFile(const std::string& path) {
  Handle file(OpenForWriting(path, GENERIC_WRITE, OPEN_EXISTING));
  if (!file.valid()) return false;
  const bool flushed = ::FlushFileBuffers(file.get()) != 0;
  return file.Close() && flushed;
}

bool AppendDurably(const std::string& path, std::string_view bytes) {
  // GENERIC_WRITE rather than append-only access: FlushFileBuffers needs it.
  Handle file(OpenForWriting(path, GENERIC_WRITE, OPEN_ALWAYS));
  if (!file.valid()) return false;
  LARGE_INTEGER zero{};
  const bool ok = ::SetFilePointerEx(file.get(), zero, /*lpNewFilePointer=*/nullptr, FILE_END) &&
                  WriteAll(file.get(), bytes) && ::FlushFileBuffers(file.get());
  return file.Close() && ok;
}

}  // namespace yx::platform
