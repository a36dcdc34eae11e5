// A fresh, empty folder for one test, removed with everything in it when the TempDir ends.
// Paths are UTF-8 with "/" separators, like the rest of the code base, so tests can hand them
// straight to IniStore::For and to the platform layer. Also small file helpers, and the INI
// fixture files of tests/data.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace yx::test {

// A UTF-8 path text as a filesystem path (wide on Windows, so Chinese names survive).
std::filesystem::path Utf8Path(std::string_view utf8);

// The bytes of the fixture file tests/data/<fixture>; throws when it is missing.
std::string FixtureBytes(std::string_view fixture);

class TempDir {
 public:
  TempDir();  // creates a new folder under the system's temporary folder
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Absolute UTF-8 path of the folder, ending in "/".
  const std::string& path() const { return path_; }
  // Absolute UTF-8 path of a name relative to the folder.
  std::string PathOf(std::string_view relative) const;

  // Writes the bytes exactly, creating missing parent folders.
  void WriteFile(std::string_view relative, std::string_view bytes) const;
  // The file's bytes, or nullopt when it does not exist.
  std::optional<std::string> ReadFile(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  void MakeDirectory(std::string_view relative) const;
  // Copies the fixture file tests/data/<fixture> to the relative name.
  void CopyFixture(std::string_view fixture, std::string_view relative) const;
  // Makes `link` (relative) a symbolic link to the absolute path `target`, a folder or a file;
  // false where the system (or Wine) cannot make one, and the test then says so and skips.
  bool MakeLink(std::string_view link, const std::string& target, bool toFolder = true) const;
  // Every file under the folder by relative name ("/" separators), with its bytes.
  std::map<std::string, std::string> Files() const;
  // Copies everything in the folder into `other`, replacing what it holds.
  void CopyInto(const TempDir& other) const;

 private:
  std::string path_;
};

}  // namespace yx::test
