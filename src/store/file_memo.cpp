#include "store/file_memo.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace yx {

namespace {

struct Remembered {
  uint64_t version;
  int64_t value;
};

// By data folder and "file\nname". A file's version is never shared with another file or
// folder, so an entry left by a store that is gone can never be taken for a current one.
struct Memos {
  std::mutex mutex;
  std::map<std::pair<const IniStore*, std::string>, Remembered> entries;
};

Memos& TheMemos() {
  static Memos memos;
  return memos;
}

}  // namespace

int64_t RememberedForFile(Store& store, std::string_view file, std::string_view name,
                          const std::function<int64_t()>& compute) {
  const uint64_t version = store.FileVersion(file);
  std::pair<const IniStore*, std::string> key{&store.owner(),
                                              std::string(file) + "\n" + std::string(name)};
  Memos& memos = TheMemos();
  {
    std::lock_guard<std::mutex> guard(memos.mutex);
    const auto found = memos.entries.find(key);
    if (version != 0 && found != memos.entries.end() && found->second.version == version) {
      return found->second.value;
    }
  }
  // Outside the memos' own lock: the scan runs under the folder's lock, which the Store holds.
  const int64_t value = compute();
  if (version != 0) {
    std::lock_guard<std::mutex> guard(memos.mutex);
    memos.entries[std::move(key)] = {version, value};
  }
  return value;
}

}  // namespace yx
