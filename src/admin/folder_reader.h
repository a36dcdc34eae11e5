// Read-only access to a data folder's INI files as the plug-in reads them (the store's own
// format reader, GBK on disk, UTF-8 here), for the operator's programs. Nothing is ever
// written: a folder whose journal still holds records is seen as its INI files stand, and the
// plug-in replays the journal at its next Enable.
//
// Not thread-safe; one program uses one reader.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "ini/ini_file.h"
#include "store/journal.h"

namespace yx::admin {

class FolderReader {
 public:
  explicit FolderReader(std::string folder);  // absolute or relative, "/" or "\"
  // Reads the bytes of each file (a relative name) from `source` instead of the disk: the files
  // as a snapshot of the folder holds them.
  using ByteSource = std::function<std::optional<std::string>(const std::string& relative)>;
  FolderReader(std::string folder, ByteSource source);

  const std::string& folder() const { return folder_; }  // without a trailing "/"
  std::string PathOf(std::string_view relative) const;

  // The bytes of a file, read once; nullopt when it is missing or unreadable.
  const std::optional<std::string>& Bytes(std::string_view relative);

  // The value as the plug-in reads it; nullopt when the file, section or key is absent.
  std::optional<std::string> Get(std::string_view file, std::string_view section,
                                 std::string_view key);
  // Get, with a missing entry read as the empty text.
  std::string Value(std::string_view file, std::string_view section, std::string_view key);
  // Every key of a section with its value, in file order.
  void ForEachKey(
      std::string_view file, std::string_view section,
      const std::function<void(const std::string& key, const std::string& value)>& visit);
  // Every section of a file with the value of `key` in it (nullopt when absent).
  void ForEachSection(std::string_view file, std::string_view key,
                      const std::function<void(const std::string& section,
                                               const std::optional<std::string>& value)>& visit);

 private:
  const IniFile& Parsed(std::string_view relative);

  std::string folder_;
  ByteSource source_;
  std::map<std::string, std::optional<std::string>, std::less<>> bytes_;
  std::map<std::string, IniFile, std::less<>> parsed_;
};

// The size in bytes of the records in the store's redo journal (kJournalFileName) after its
// header; 0 when it holds none or is missing. It is emptied at every checkpoint, so it holds
// records only when the plug-in stopped between making a command durable and writing it into the
// INI files; the plug-in replays them at its next Enable.
uint64_t JournalBytes(const std::string& folder);

// Whether the folder exists and looks like the game's data folder: it holds 修仙ID.ini or the
// folder 修仙设置, which Enable creates.
bool LooksLikeDataFolder(const std::string& folder);

}  // namespace yx::admin
