// One INI file in the Windows private-profile format, held as its GBK bytes line by line so
// that every line a change does not touch is written back byte for byte, line breaks included.
//
// Reading: a header is a line whose first non-blank character is "["; its name runs to the
// first "]" (or the line's end), trimmed. A line whose first non-blank character is ";" is a
// comment. A key line holds "=": the key is the trimmed text before the first "=", the value the
// trimmed text after it with one outer pair of matching quotes removed. Names match without
// regard to ASCII letter case, double-byte characters always whole; the first section with a
// name and the first matching key in it win. Lines before the first header are never matched.
//
// Section, key and value arguments are GBK bytes that the caller has already checked against
// the format (IsWritableSection/Key/Value in ini_rules.h) and trimmed.
//
// Not thread-safe: the store uses each IniFile under its folder's lock.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace yx {

class IniFile {
 public:
  IniFile() = default;  // a file that is empty or does not exist
  static IniFile Parse(std::string_view bytes);
  std::string Serialize() const;

  // The value of the key, or nullopt when the section or the key is absent. A key present
  // with an empty value gives "".
  std::optional<std::string_view> Get(std::string_view section, std::string_view key) const;

  // Every key of the section with its value, once per key (the first line with a name, as Get
  // sees it), in file order. Nothing happens for a missing section.
  void ForEachKey(
      std::string_view section,
      const std::function<void(std::string_view key, std::string_view value)>& visit) const;
  // Every section once (the first with a name, as Get sees it), in file order, with the value
  // of `key` in it or nullopt.
  void ForEachSection(
      std::string_view key,
      const std::function<void(std::string_view section, std::optional<std::string_view> value)>&
          visit) const;

  // Sets a value. An existing key keeps everything up to and including its "=" and gets the
  // value after it; a new key goes directly after the last key line of its section; a new
  // section goes at the end of the file. Returns whether the bytes changed.
  bool Set(std::string_view section, std::string_view key, std::string_view value);

  // Removes the key's line and its line break. In a missing section an empty header is left
  // behind. Returns whether the bytes changed.
  bool Delete(std::string_view section, std::string_view key);

 private:
  enum class LineEnd { kNone, kCrLf, kCr, kLf };
  struct Line {
    std::string text;
    LineEnd end = LineEnd::kCrLf;
  };
  struct Section {
    std::vector<Line> lines;  // lines[0] is the header line
    // Folded key -> index into lines of the first key line with that name; built on demand
    // and dropped whenever lines are inserted or removed.
    mutable std::unordered_map<std::string, size_t> keys;
    mutable bool keysIndexed = false;
  };

  static std::optional<std::string_view> KeyOf(std::string_view line);
  static std::string_view ValueOf(std::string_view line);
  std::optional<size_t> FindSection(std::string_view section) const;
  static std::optional<size_t> FindKey(const Section& section, std::string_view key);
  Line* LastLine();
  void EndLastLine();
  void AppendSection(std::string_view section);

  std::vector<Line> preamble_;  // lines before the first header, kept and never matched
  std::vector<Section> sections_;
  std::unordered_map<std::string, size_t> sectionIndex_;  // folded name -> first section
};

}  // namespace yx
