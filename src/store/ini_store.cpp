// One IniStore per data folder: its registry, the folder lock, the snapshot and the hooks.
#include <map>
#include <utility>

#include "store/ini_store_state.h"

namespace yx {

namespace {

// One spelling per folder, so that every caller naming it shares one lock.
std::string FolderWithSlash(std::string folder) {
  if (folder.empty()) return "./";  // never the file system root
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

IniStore::IniStore(std::string folder)
    : folder_(FolderWithSlash(std::move(folder))), impl_(std::make_shared<Impl>(folder_)) {}

IniStore& IniStore::For(const std::string& dataFolder) {
  static std::mutex registryMutex;
  static std::map<std::string, std::unique_ptr<IniStore>> registry;
  std::string folder = FolderWithSlash(dataFolder);
  std::lock_guard<std::mutex> guard(registryMutex);
  std::unique_ptr<IniStore>& store = registry[folder];
  if (!store) store = std::make_unique<IniStore>(folder);
  return *store;
}

Store IniStore::Open() { return Store(*this); }

FolderLock::FolderLock(IniStore& owner, bool unlessFilesHoldJournal)
    : owner_(&owner), lock_(owner.mutex_) {
  owner.impl_->Begin();
  if (owner.impl_->EnsureRecovered() &&
      !(unlessFilesHoldJournal && owner.impl_->FilesHoldJournal())) {
    owner.impl_->Checkpoint();
  }
}

std::shared_ptr<FolderSnapshot> IniStore::Snapshot(
    const std::function<std::vector<std::string>()>& list) {
  // When this process wrote every saved command into the files itself, they already hold the
  // journal's records, and a checkpoint's syncs would only make the game wait: the picture
  // then holds the journal as it is, whose records a replay writes again without a change.
  FolderLock lock(*this, /*unlessFilesHoldJournal=*/true);
  // After each file it reads, the snapshot has this process look at the journal as a command
  // does, so that every write another process made into the read hands over what it overwrote.
  auto snapshot =
      std::make_shared<FolderSnapshot>(folder_, list(), [this](const std::string& file) {
        const bool read = impl_->Step("read", file);
        Store look = Open();
        return read;
      });
  impl_->KeepJournal(*snapshot);
  impl_->snapshot = snapshot;
  return snapshot;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), lock_(std::move(other.lock_)) {}

FolderLock::~FolderLock() {
  if (owner_ != nullptr && lock_.owns_lock()) owner_->impl_->End();
}

bool IniStore::Checkpoint() {
  std::lock_guard<std::mutex> lock(mutex_);
  impl_->Begin();
  const bool done = impl_->EnsureRecovered() && impl_->Checkpoint();
  impl_->End();
  return done;
}

void IniStore::SetLog(std::function<void(const std::string& line)> log) {
  std::lock_guard<std::mutex> guard(impl_->hooksMutex);
  impl_->log = std::move(log);
}

void IniStore::SetClock(std::shared_ptr<Clock> clock) {
  std::lock_guard<std::mutex> guard(impl_->hooksMutex);
  impl_->clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

Clock& IniStore::clock() { return *impl_->CurrentClock(); }

void IniStore::SetWriteFault(std::function<bool(const std::string& file)> fault) {
  std::lock_guard<std::mutex> guard(impl_->hooksMutex);
  impl_->writeFault = std::move(fault);
}

void IniStore::SetStepHook(std::function<bool(std::string_view, const std::string&)> hook) {
  std::lock_guard<std::mutex> guard(impl_->hooksMutex);
  impl_->stepHook = std::move(hook);
}

}  // namespace yx
