// The state behind IniStore and Store, shared only by their two source files.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/platform.h"
#include "store/clock.h"
#include "store/ini_file.h"
#include "store/store.h"

namespace yx {

// One file as a transaction sees it.
struct OpenIniFile {
  std::shared_ptr<const IniFile> base;  // as on disk when first touched
  std::unique_ptr<IniFile> edited;      // the transaction's version once it writes
  bool exists = false;                  // on disk when first touched
  bool unreadable = false;              // exists but could not be read: never overwritten
  const IniFile& current() const { return edited ? *edited : *base; }
};

// Parsed files kept between commands, each with the stamp it was read under; a file whose
// stamp on disk differs (a hand edit, another program) is read again. Used under the folder's
// lock only.
class IniFileCache {
 public:
  OpenIniFile Load(const std::string& path);
  void Remember(const std::string& path, std::shared_ptr<const IniFile> file);

 private:
  struct Cached {
    platform::FileStamp stamp;
    std::shared_ptr<const IniFile> file;
  };
  std::unordered_map<std::string, Cached> entries_;
};

struct IniStore::Impl {
  IniFileCache cache;

  // Test hooks; their own mutex so that a test may set them while no command runs.
  std::mutex hooksMutex;
  std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
  std::function<bool(const std::string&)> writeFault;

  std::shared_ptr<Clock> CurrentClock() {
    std::lock_guard<std::mutex> guard(hooksMutex);
    return clock;
  }
  std::function<bool(const std::string&)> CurrentWriteFault() {
    std::lock_guard<std::mutex> guard(hooksMutex);
    return writeFault;
  }
};

// The files one transaction has touched, by normalized relative name.
struct Store::Pending {
  std::map<std::string, OpenIniFile> files;
  // Whether the transaction asked for a change (a write or deletion the format accepts). Such
  // a transaction cannot be saved while any file it touched could not be read: its decisions
  // rest on values it never saw, and its changes to that file were refused.
  bool changeRequested = false;
};

}  // namespace yx
