#include <map>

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

std::shared_ptr<FolderSnapshot> IniStore::Snapshot(
    const std::function<std::vector<std::string>()>& list) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (impl_->EnsureRecovered()) impl_->Checkpoint();
  auto snapshot = std::make_shared<FolderSnapshot>(folder_, list());
  impl_->snapshot = snapshot;
  return snapshot;
}

bool IniStore::Checkpoint() {
  std::lock_guard<std::mutex> lock(mutex_);
  return impl_->EnsureRecovered() && impl_->Checkpoint();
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
