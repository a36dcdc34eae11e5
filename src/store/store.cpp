// A transaction's reads, writes and scans over the cached files and its own changes.
#include "store/store.h"

#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "ini/gbk_bytes.h"
#include "ini/ini_rules.h"
#include "platform/platform.h"
#include "store/ini_store_state.h"
#include "store/text_memo.h"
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

// Section and key names come from a small set (the files' own words, PlayerIds), and commands
// that visit every player name the same ones again and again: the folder converts a name once.
// The memo lives with the folder, under its lock, rather than in a thread_local: MinGW's
// emulated thread-local storage frees a thread's block before the destructors of the objects
// in it run, which corrupts the heap when a worker thread ends.
std::string NameToGbk(TextMemo& converted, std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return converted.Get(utf8, [](std::string_view text) { return platform::Utf8ToGbk(text); });
}

// A section and key as the file holds them (GBK), or nullopt when either is empty.
struct GbkNames {
  std::string section;
  std::string key;
};

std::optional<GbkNames> LookupNames(TextMemo& memo, std::string_view section,
                                    std::string_view key) {
  std::string_view trimmedSection = TrimName(section);
  std::string_view trimmedKey = TrimName(key);
  if (trimmedSection.empty() || trimmedKey.empty()) return std::nullopt;
  return GbkNames{NameToGbk(memo, trimmedSection), NameToGbk(memo, trimmedKey)};
}

std::optional<GbkNames> WritableNames(TextMemo& memo, std::string_view section,
                                      std::string_view key) {
  std::string_view trimmedSection = TrimName(section);
  std::string_view trimmedKey = TrimName(key);
  if (!IsWritableSection(trimmedSection) || !IsWritableKey(trimmedKey)) return std::nullopt;
  return GbkNames{NameToGbk(memo, trimmedSection), NameToGbk(memo, trimmedKey)};
}

}  // namespace

Store::Store(IniStore& owner) : owner_(owner), pending_(std::make_unique<Pending>()) {
  if (owner.holder_.load() == std::this_thread::get_id()) {
    throw std::logic_error("a second Store opened on a thread that holds one: " + owner.folder_);
  }
  lock_ = std::unique_lock<std::mutex>(owner.mutex_);
  owner.holder_.store(std::this_thread::get_id());
  owner.impl_->Begin();
}

Store::Store(Store&&) noexcept = default;

Store::~Store() {
  pending_.reset();
  if (!lock_.owns_lock()) return;
  owner_.impl_->End();
  owner_.holder_.store(std::thread::id());
}

std::string Store::PathOf(std::string_view file) const {
  std::string path = owner_.folder_;
  for (char c : file) path += c == '\\' ? '/' : c;
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

PendingFile* Store::Touch(std::string_view file) {
  // Commands that visit every player name the same file over and over.
  if (pending_->last != nullptr && file == pending_->lastName) return pending_->last;
  std::optional<std::string> name = NormalizeFileName(file);
  if (!name) return nullptr;
  auto found = pending_->files.find(*name);
  if (found == pending_->files.end()) {
    found = pending_->files.emplace(*name, PendingFile{}).first;
    found->second.cached = owner_.impl_->Load(*name);
    pending_->order.push_back(*name);
  }
  pending_->lastName = file;
  pending_->last = &found->second;
  return &found->second;
}

namespace {

// What a read of the key sees: the transaction's own change first, then the file as it
// stands.
std::optional<std::string_view> Lookup(const PendingFile& open, const GbkNames& names) {
  if (const IniChange* change = open.overlay.Find(names.section, names.key)) {
    if (!change->value) return std::nullopt;
    return IniFile::ValueOfText(*change->value);
  }
  if (open.cached == nullptr) return std::nullopt;
  return open.base().Get(names.section, names.key);
}

}  // namespace

std::string Store::Read(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view fallback) {
  std::optional<GbkNames> names = LookupNames(owner_.impl_->gbkNames, section, key);
  if (!names) return {};
  PendingFile* open = Touch(file);
  if (open == nullptr) return {};
  std::optional<std::string_view> value = Lookup(*open, *names);
  if (!value) return std::string(fallback);
  return ToUtf8(*value);
}

bool Store::Has(std::string_view file, std::string_view section, std::string_view key) {
  std::optional<GbkNames> names = LookupNames(owner_.impl_->gbkNames, section, key);
  if (!names) return false;
  PendingFile* open = Touch(file);
  return open != nullptr && Lookup(*open, *names).has_value();
}

int64_t Store::ReadInt64(std::string_view file, std::string_view section, std::string_view key) {
  return ParseInt64(Read(file, section, key));
}

int32_t Store::ReadInt32(std::string_view file, std::string_view section, std::string_view key) {
  return ParseInt32(Read(file, section, key));
}

bool Store::Write(std::string_view file, std::string_view section, std::string_view key,
                  std::string_view value) {
  std::optional<GbkNames> names = WritableNames(owner_.impl_->gbkNames, section, key);
  if (!names || !IsWritableValue(value)) return false;
  pending_->changeRequested = true;
  PendingFile* open = Touch(file);
  if (open == nullptr || open->cached == nullptr) return false;
  open->overlay.Add(IniChange{std::move(names->section), std::move(names->key), ToGbk(value)});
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
  std::optional<GbkNames> names = WritableNames(owner_.impl_->gbkNames, section, key);
  if (!names) return;
  pending_->changeRequested = true;
  PendingFile* open = Touch(file);
  if (open == nullptr || open->cached == nullptr) return;
  if (!open->cached->present() && open->overlay.empty() && !open->rewritten) {
    return;  // nothing to delete from
  }
  open->overlay.Add(IniChange{std::move(names->section), std::move(names->key), std::nullopt});
}

namespace {

// GBK -> UTF-8 for scans: ASCII passes through as it is, and the few other texts that recur in
// a scan (path words, names) are converted once each.
class ScanText {
 public:
  std::string_view Utf8(std::string_view gbk) {
    if (IsAscii(gbk)) return gbk;
    return converted_.Get(gbk, [](std::string_view text) { return platform::GbkToUtf8(text); });
  }

 private:
  TextMemo converted_{256};
};

}  // namespace

void Store::ForEachEntry(
    std::string_view file, std::string_view section,
    const std::function<void(std::string_view key, std::string_view value)>& visit) {
  std::string_view trimmed = TrimName(section);
  if (trimmed.empty()) return;
  PendingFile* open = Touch(file);
  if (open == nullptr || open->cached == nullptr) return;
  const std::string gbkSection = NameToGbk(owner_.impl_->gbkNames, trimmed);
  const ChangeSet& overlay = open->overlay;
  const bool changed = overlay.TouchesSection(gbkSection);
  ScanText keys;
  ScanText values;
  const IniFile& base = open->base();
  base.ForEachKey(gbkSection, [&](std::string_view key, std::string_view value) {
    if (changed) {
      if (const IniChange* change = overlay.Find(gbkSection, key)) {
        if (change->value) visit(keys.Utf8(key), values.Utf8(IniFile::ValueOfText(*change->value)));
        return;
      }
    }
    visit(keys.Utf8(key), values.Utf8(value));
  });
  if (!changed) return;
  for (const IniChange& change : overlay.changes()) {
    if (!change.value || !gbk::FoldedEqual(change.section, gbkSection) ||
        base.Get(gbkSection, change.key)) {
      continue;
    }
    visit(keys.Utf8(change.key), values.Utf8(IniFile::ValueOfText(*change.value)));
  }
}

void Store::UpdateEachEntry(
    std::string_view file, std::string_view section,
    const std::function<std::optional<std::string>(std::string_view key, std::string_view value)>&
        update) {
  std::string_view trimmed = TrimName(section);
  if (!IsWritableSection(trimmed)) return;
  pending_->changeRequested = true;
  PendingFile* open = Touch(file);
  if (open == nullptr || open->cached == nullptr) return;
  const std::string gbkSection = NameToGbk(owner_.impl_->gbkNames, trimmed);
  if (open->overlay.TouchesSection(gbkSection)) {
    // Entries this command already changed: the ordinary way, one write at a time.
    std::vector<std::pair<std::string, std::string>> changed;
    ForEachEntry(file, section, [&](std::string_view key, std::string_view value) {
      if (std::optional<std::string> next = update(key, value)) changed.emplace_back(key, *next);
    });
    for (const auto& [key, value] : changed) Write(file, section, key, value);
    return;
  }
  // The file written anew at once: a change held per entry would cost several times its bytes.
  ScanText keys;
  ScanText values;
  IniFile::Rewrite rewrite = open->base().RewriteValues(
      gbkSection, [&](std::string_view key, std::string_view value) -> std::optional<std::string> {
        if (!IsWritableKey(key)) return std::nullopt;
        std::optional<std::string> next = update(keys.Utf8(key), values.Utf8(value));
        if (!next || !IsWritableValue(*next)) return std::nullopt;
        return ToGbk(*next);
      });
  if (!rewrite.changed) return;
  if (!rewrite.file) {
    open->tooLarge = true;
    return;
  }
  open->rewritten = std::move(rewrite.file);
  open->rewrittenSections.push_back(gbkSection);
}

void Store::ForEachSection(
    std::string_view file, std::string_view key,
    const std::function<void(std::string_view section, std::optional<std::string_view> value)>&
        visit) {
  std::string_view trimmed = TrimName(key);
  if (trimmed.empty()) return;
  PendingFile* open = Touch(file);
  if (open == nullptr || open->cached == nullptr) return;
  const std::string gbkKey = NameToGbk(owner_.impl_->gbkNames, trimmed);
  const ChangeSet& overlay = open->overlay;
  const IniFile& base = open->base();
  ScanText sections;
  ScanText values;
  auto valueOf = [&](const IniChange& change) {
    return change.value ? std::optional(values.Utf8(IniFile::ValueOfText(*change.value)))
                        : std::nullopt;
  };
  base.ForEachSection(gbkKey, [&](std::string_view name, std::optional<std::string_view> value) {
    const IniChange* change = overlay.empty() ? nullptr : overlay.Find(name, gbkKey);
    visit(sections.Utf8(name), change  ? valueOf(*change)
                               : value ? std::optional(values.Utf8(*value))
                                       : std::nullopt);
  });
  // Sections this transaction adds, once each, in the order it first changed them.
  std::unordered_set<std::string> added;
  for (const IniChange& change : overlay.changes()) {
    if (base.HasSection(change.section) || !added.insert(gbk::FoldCase(change.section)).second) {
      continue;
    }
    const IniChange* wanted = overlay.Find(change.section, gbkKey);
    visit(sections.Utf8(change.section), wanted ? valueOf(*wanted) : std::nullopt);
  }
}

bool Store::FileExists(std::string_view file) {
  PendingFile* open = Touch(file);
  return open != nullptr && (open->cached == nullptr || open->cached->present() ||
                             !open->overlay.empty() || open->rewritten);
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
  Pending taken = std::exchange(*pending_, Pending{});
  return owner_.impl_->Save(taken);
}

}  // namespace yx
