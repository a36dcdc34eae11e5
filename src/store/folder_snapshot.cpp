// A backup's picture of the folder: files are read from disk after the lock is gone, except
// those a command wrote meanwhile, whose earlier bytes the command handed over first. A file
// read while a command writes it is safe: the command hands its bytes over before it writes,
// and Take looks for them only after its read, so a read that overlapped a write is dropped.
#include "platform/platform.h"
#include "store/store.h"

namespace yx {

FolderSnapshot::FolderSnapshot(std::string folder, const std::vector<std::string>& files)
    : folder_(std::move(folder)) {
  for (const std::string& file : files) files_.emplace(file, Entry{});
}

std::optional<std::string> FolderSnapshot::Take(const std::string& file) {
  std::optional<std::string> bytes = platform::ReadWholeFile(folder_ + file);
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = files_.find(file);
  if (found == files_.end()) return bytes;
  if (found->second.state == State::kKept) bytes = std::move(found->second.kept);
  found->second = Entry{State::kTaken, {}};
  return bytes;
}

void FolderSnapshot::Keep(const std::string& file, const std::string& bytes) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto found = files_.find(file);
  if (found == files_.end() || found->second.state != State::kOnDisk) return;
  found->second = Entry{State::kKept, bytes};
}

}  // namespace yx
