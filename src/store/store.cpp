#include "store/store.h"

#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "store/ini_rules.h"
#include "store/ini_store_state.h"
#include "store/value_rules.h"

namespace yx {

namespace {

// ASCII text is the same in UTF-8 and GBK; most names and values (numbers, PlayerIds) are
// ASCII, so they skip the codec.
bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}
std::string ToGbk(std::string_view utf8) {
  return IsAscii(utf8) ? std::string(utf8) : platform::Utf8ToGbk(utf8);
}
std::string ToUtf8(std::string_view gbk) {
  return IsAscii(gbk) ? std::string(gbk) : platform::GbkToUtf8(gbk);
}

// A section and key as the file holds them (GBK), or nullopt when either is empty.
struct GbkNames {
  std::string section;
  std::string key;
};

std::optional<GbkNames> LookupNames(std::string_view section, std::string_view key) {
  std::string_view trimmedSection = TrimName(section);
  std::string_view trimmedKey = TrimName(key);
  if (trimmedSection.empty() || trimmedKey.empty()) return std::nullopt;
  return GbkNames{ToGbk(trimmedSection), ToGbk(trimmedKey)};
}

std::optional<GbkNames> WritableNames(std::string_view section, std::string_view key) {
  std::string_view trimmedSection = TrimName(section);
  std::string_view trimmedKey = TrimName(key);
  if (!IsWritableSection(trimmedSection) || !IsWritableKey(trimmedKey)) return std::nullopt;
  return GbkNames{ToGbk(trimmedSection), ToGbk(trimmedKey)};
}

// Applies a change to the transaction's copy of the file, making that copy on the first change
// that alters the bytes.
template <typename Change>
void Edit(OpenIniFile& open, Change change) {
  if (open.edited) {
    change(*open.edited);
    return;
  }
  auto copy = std::make_unique<IniFile>(*open.base);
  if (change(*copy)) open.edited = std::move(copy);
}

}  // namespace

Store::Store(IniStore& owner) : owner_(owner), pending_(std::make_unique<Pending>()) {
  if (owner.holder_.load() == std::this_thread::get_id()) {
    throw std::logic_error("a second Store opened on a thread that holds one: " + owner.folder_);
  }
  lock_ = std::unique_lock<std::mutex>(owner.mutex_);
  owner.holder_.store(std::this_thread::get_id());
}

Store::Store(Store&&) noexcept = default;

Store::~Store() {
  pending_.reset();
  if (lock_.owns_lock()) owner_.holder_.store(std::thread::id());
}

std::string Store::PathOf(std::string_view file) const {
  std::string path = owner_.folder_;
  for (char c : file) path += c == '\\' ? '/' : c;
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

OpenIniFile* Store::Touch(std::string_view file) {
  std::optional<std::string> name = NormalizeFileName(file);
  if (!name) return nullptr;
  auto found = pending_->files.find(*name);
  if (found == pending_->files.end()) {
    found = pending_->files.emplace(*name, owner_.impl_->cache.Load(PathOf(*name))).first;
  }
  return &found->second;
}

std::string Store::Read(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view fallback) {
  std::optional<GbkNames> names = LookupNames(section, key);
  if (!names) return {};
  OpenIniFile* open = Touch(file);
  if (open == nullptr) return {};
  std::optional<std::string_view> value = open->current().Get(names->section, names->key);
  if (!value) return std::string(fallback);
  return ToUtf8(*value);
}

bool Store::Has(std::string_view file, std::string_view section, std::string_view key) {
  std::optional<GbkNames> names = LookupNames(section, key);
  if (!names) return false;
  OpenIniFile* open = Touch(file);
  return open != nullptr && open->current().Get(names->section, names->key).has_value();
}

int64_t Store::ReadInt64(std::string_view file, std::string_view section, std::string_view key) {
  return ParseInt64(Read(file, section, key));
}

int32_t Store::ReadInt32(std::string_view file, std::string_view section, std::string_view key) {
  return ParseInt32(Read(file, section, key));
}

bool Store::Write(std::string_view file, std::string_view section, std::string_view key,
                  std::string_view value) {
  std::optional<GbkNames> names = WritableNames(section, key);
  if (!names || !IsWritableValue(value)) return false;
  pending_->changeRequested = true;
  OpenIniFile* open = Touch(file);
  if (open == nullptr || open->unreadable) return false;
  std::string gbkValue = ToGbk(value);
  Edit(*open, [&](IniFile& ini) { return ini.Set(names->section, names->key, gbkValue); });
  return true;
}

bool Store::WriteNumber(std::string_view file, std::string_view section, std::string_view key,
                        double value) {
  return Write(file, section, key, IntegerText(value));
}

bool Store::AddNumber(std::string_view file, std::string_view section, std::string_view key,
                      double amount) {
  return WriteNumber(file, section, key,
                     static_cast<double>(ReadInt64(file, section, key)) + amount);
}

void Store::DeleteKey(std::string_view file, std::string_view section, std::string_view key) {
  std::optional<GbkNames> names = WritableNames(section, key);
  if (!names) return;
  pending_->changeRequested = true;
  OpenIniFile* open = Touch(file);
  if (open == nullptr || open->unreadable || (!open->exists && !open->edited)) return;
  Edit(*open, [&](IniFile& ini) { return ini.Delete(names->section, names->key); });
}

namespace {

// GBK -> UTF-8 for scans: ASCII passes through as it is, and the few other texts that recur in
// a scan (path words, names) are converted once each.
class ScanText {
 public:
  std::string_view Utf8(std::string_view gbk) {
    if (IsAscii(gbk)) return gbk;
    auto found = converted_.find(std::string(gbk));
    if (found == converted_.end()) {
      if (converted_.size() >= kMaxRemembered) converted_.clear();
      found = converted_.emplace(std::string(gbk), platform::GbkToUtf8(gbk)).first;
    }
    return found->second;
  }

 private:
  static constexpr size_t kMaxRemembered = 256;
  std::unordered_map<std::string, std::string> converted_;
};

}  // namespace

void Store::ForEachEntry(
    std::string_view file, std::string_view section,
    const std::function<void(std::string_view key, std::string_view value)>& visit) {
  std::string_view trimmed = TrimName(section);
  if (trimmed.empty()) return;
  OpenIniFile* open = Touch(file);
  if (open == nullptr) return;
  ScanText keys;
  ScanText values;
  open->current().ForEachKey(ToGbk(trimmed), [&](std::string_view key, std::string_view value) {
    visit(keys.Utf8(key), values.Utf8(value));
  });
}

void Store::ForEachSection(
    std::string_view file, std::string_view key,
    const std::function<void(std::string_view section, std::optional<std::string_view> value)>&
        visit) {
  std::string_view trimmed = TrimName(key);
  if (trimmed.empty()) return;
  OpenIniFile* open = Touch(file);
  if (open == nullptr) return;
  ScanText sections;
  ScanText values;
  open->current().ForEachSection(
      ToGbk(trimmed), [&](std::string_view name, std::optional<std::string_view> value) {
        visit(sections.Utf8(name), value ? std::optional(values.Utf8(*value)) : std::nullopt);
      });
}

bool Store::FileExists(std::string_view file) {
  OpenIniFile* open = Touch(file);
  return open != nullptr && (open->exists || open->edited);
}

bool Store::EnsureDirectory(std::string_view folder) {
  std::string_view trimmed = folder;
  while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\')) {
    trimmed.remove_suffix(1);
  }
  if (TrimName(trimmed).empty()) return platform::CreateDirectories(PathOf({}));
  std::optional<std::string> name = NormalizeFileName(trimmed);
  return name && platform::CreateDirectories(PathOf(*name));
}

LocalDateTime Store::Now() { return owner_.impl_->CurrentClock()->Now(); }

int64_t Store::UnixTime() { return SecondsSinceEpoch(Now()); }

std::string Store::UnixTimeText() { return std::to_string(UnixTime()); }

std::string Store::DayKey() { return DayKeyOf(Now()); }

Random& Store::random() { return Random::ThisThread(); }

CommitResult Store::Commit() {
  std::map<std::string, OpenIniFile> files = std::move(pending_->files);
  pending_->files.clear();
  const bool changeRequested = std::exchange(pending_->changeRequested, false);
  std::function<bool(const std::string&)> fault = owner_.impl_->CurrentWriteFault();

  // A file that exists but could not be read (held open by another program) blocks the whole
  // command: saving the rest would report as done a change that never reached that file.
  if (changeRequested) {
    for (const auto& [name, open] : files) {
      if (open.unreadable) return CommitResult{false, name};
    }
  }

  // Every temporary first: a file that cannot be written leaves all files as they were.
  struct Prepared {
    const std::string* name;
    std::string path;
    std::string temporary;
    OpenIniFile* open;
  };
  std::vector<Prepared> prepared;
  CommitResult result;
  for (auto& [name, open] : files) {
    if (!open.edited) continue;
    std::string path = PathOf(name);
    std::optional<std::string> temporary;
    if (!fault || fault(name)) temporary = platform::WriteTemporary(path, open.edited->Serialize());
    if (!temporary) {
      result = CommitResult{false, name};
      break;
    }
    prepared.push_back(Prepared{&name, std::move(path), std::move(*temporary), &open});
  }
  if (!result.ok) {
    for (const Prepared& p : prepared) platform::DiscardTemporary(p.temporary);
    return result;
  }

  IniFileCache& cache = owner_.impl_->cache;
  for (size_t i = 0; i < prepared.size(); ++i) {
    Prepared& p = prepared[i];
    if (!platform::CommitReplace(p.temporary, p.path)) {
      for (size_t j = i + 1; j < prepared.size(); ++j) {
        platform::DiscardTemporary(prepared[j].temporary);
      }
      return CommitResult{false, *p.name};
    }
    cache.Remember(p.path, std::shared_ptr<const IniFile>(std::move(p.open->edited)));
  }
  return result;
}

}  // namespace yx
