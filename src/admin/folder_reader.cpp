/*
 * Looks up entries of a data folder's INI files through two lazy caches, one of raw bytes and one
 * of parsed files. A lookup goes from Get or a ForEach method to Parsed, which takes its input
 * from Bytes, which asks the byte source if one was given and otherwise the disk. Neither cache is
 * refreshed, so a caller that must see a later change needs a new reader. Names are turned into
 * GBK on the way in and results into UTF-8 on the way out.
 */
#include "admin/folder_reader.h"

#include "backup/folder_copy.h"
#include "platform/platform.h"
#include "world/registry_files.h"
#include "world/settings_files.h"

namespace yx::admin {

using platform::GbkToUtf8;
using platform::Utf8ToGbk;

FolderReader::FolderReader(std::string folder) : folder_(NormalPath(std::move(folder))) {}

FolderReader::FolderReader(std::string folder, ByteSource source)
    : folder_(NormalPath(std::move(folder))), source_(std::move(source)) {}

std::string FolderReader::PathOf(std::string_view relative) const {
  return folder_ + "/" + std::string(relative);
}

// A failed read is cached as nullopt too, so a file that appears later stays missing for this
// reader. The reference stays valid while the reader lives, since map nodes do not move and
// nothing is erased.
const std::optional<std::string>& FolderReader::Bytes(std::string_view relative) {
  auto found = bytes_.find(relative);
  if (found == bytes_.end()) {
    std::string name(relative);
    std::optional<std::string> bytes =
        source_ ? source_(name) : platform::ReadWholeFile(PathOf(relative));
    found = bytes_.emplace(std::move(name), std::move(bytes)).first;
  }
  return found->second;
}

// A missing file becomes an empty IniFile here, so a caller that must tell missing from empty has
// to ask Bytes.
const IniFile& FolderReader::Parsed(std::string_view relative) {
  auto found = parsed_.find(relative);
  if (found == parsed_.end()) {
    const std::optional<std::string>& bytes = Bytes(relative);
    // A file the store would not parse (too large) reads as empty, as it does for the plug-in.
    std::optional<IniFile> file = bytes ? IniFile::Parse(*bytes) : std::nullopt;
    found = parsed_.emplace(std::string(relative), file ? std::move(*file) : IniFile()).first;
  }
  return found->second;
}

std::optional<std::string> FolderReader::Get(std::string_view file, std::string_view section,
                                             std::string_view key) {
  std::optional<std::string_view> value = Parsed(file).Get(Utf8ToGbk(section), Utf8ToGbk(key));
  if (!value) return std::nullopt;
  return GbkToUtf8(*value);
}

std::string FolderReader::Value(std::string_view file, std::string_view section,
                                std::string_view key) {
  return Get(file, section, key).value_or("");
}

void FolderReader::ForEachKey(
    std::string_view file, std::string_view section,
    const std::function<void(const std::string& key, const std::string& value)>& visit) {
  Parsed(file).ForEachKey(Utf8ToGbk(section), [&](std::string_view key, std::string_view value) {
    visit(GbkToUtf8(key), GbkToUtf8(value));
  });
}

void FolderReader::ForEachSection(
    std::string_view file, std::string_view key,
    const std::function<void(const std::string& section, const std::optional<std::string>& value)>&
        visit) {
  Parsed(file).ForEachSection(Utf8ToGbk(key), [&](std::string_view section,
                                                  std::optional<std::string_view> value) {
    // An absent key stays nullopt while an empty value becomes an empty string, so the visitor can
    // tell them apart.
    visit(GbkToUtf8(section), value ? std::optional<std::string>(GbkToUtf8(*value)) : std::nullopt);
  });
}

// The result is unsigned, so the comparison must guard the subtraction: a file shorter than the
// header would otherwise wrap round to a huge count.
uint64_t JournalBytes(const std::string& folder) {
  auto stamp = platform::StatFile(NormalPath(folder) + "/" + std::string(kJournalFileName));
  return stamp && stamp->size > kJournalHeaderBytes ? stamp->size - kJournalHeaderBytes : 0;
}

bool LooksLikeDataFolder(const std::string& folder) {
  std::string base = NormalPath(folder) + "/";
  return platform::DirectoryExists(folder) &&
         (platform::FileExists(base + std::string(files::kIds)) ||
          platform::DirectoryExists(base + std::string(files::kSettingsFolder)));
}

}  // namespace yx::admin
