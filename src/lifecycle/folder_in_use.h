// The data folder's in-use lock: the plug-in holds the lock file yunxiu.lock in its data folder
// from Enable to Disable, so that the operator's programs can tell a folder the plug-in is
// using from one they may change (a restore replaces the whole folder). The hold is shared, so
// two processes may have one folder enabled at once (their commands take the store's own lock
// in turn); the test wants it alone, so it finds the folder in use while any process holds it.
// The lock ends with the process, so a crashed host leaves the folder free. Backups leave the
// lock file out.
//
// Thread-safe: the host calls Enable and Disable on threads of its own.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "backup/in_use_lock_file.h"
#include "platform/platform.h"

namespace yx {

enum class FolderUse {
  kFree,    // nobody holds the lock (the lock file may have been created by the test)
  kInUse,   // a running plug-in holds it
  kUnknown  // the lock file could not be opened (a missing or read-only folder)
};
// Tries the lock alone once and lets it go again; never waits.
FolderUse TestFolderUse(const std::string& dataFolder);

// The plug-in's hold: one folder at a time.
class FolderHold {
 public:
  // Holds the lock of `dataFolder`, creating the folder when it is missing, so that the hold
  // can come before anything else touches the folder (the store's first use replays its
  // journal). A hold on another folder is released first, and one on the same folder is kept.
  // A test by another program holds the lock for a moment; the hold waits a little for it.
  // False when the lock could not be taken.
  bool Hold(const std::string& dataFolder);
  void Release();

 private:
  std::mutex mutex_;
  std::string folder_;
  platform::FileLock lock_;
};

}  // namespace yx
