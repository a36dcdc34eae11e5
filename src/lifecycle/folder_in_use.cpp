/*
 * Tests and holds a folder's in-use lock, with both sides agreeing on the path from InUseLockPath.
 * The test makes a single attempt with a local lock object, while the hold keeps its lock in a
 * member and retries when another holder is in the way.
 */
#include "lifecycle/folder_in_use.h"

#include <chrono>
#include <thread>

#include "backup/folder_copy.h"

namespace yx {

FolderUse TestFolderUse(const std::string& dataFolder) {
  platform::FileLock lock;
  switch (lock.Acquire(InUseLockPath(dataFolder))) {
    case platform::FileLock::Outcome::kHeld:
      return FolderUse::kFree;
    case platform::FileLock::Outcome::kHeldElsewhere:
      return FolderUse::kInUse;
    case platform::FileLock::Outcome::kFailed:
      break;
  }
  return FolderUse::kUnknown;
}

bool FolderHold::Hold(const std::string& dataFolder) {
  std::lock_guard guard(mutex_);
  std::string folder = NormalPath(dataFolder);
  // The path alone proves nothing: folder_ is set before the lock is taken, so after a failed
  // attempt it names a folder that is not held.
  if (lock_.held() && folder == folder_) return true;
  lock_.Release();
  folder_ = folder;
  platform::CreateDirectories(folder);
  // 50 attempts with 20 ms between them make a wait of about one second, during which mutex_ stays
  // locked and a Release from another thread waits too.
  constexpr int kAttempts = 50;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    switch (lock_.Acquire(InUseLockPath(folder), platform::FileLock::Mode::kShared)) {
      case platform::FileLock::Outcome::kHeld:
        return true;
      case platform::FileLock::Outcome::kFailed:
        return false;
      case platform::FileLock::Outcome::kHeldElsewhere:
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        break;
    }
  }
  return false;
}

void FolderHold::Release() {
  std::lock_guard guard(mutex_);
  lock_.Release();
}

}  // namespace yx
