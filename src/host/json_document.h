// JsonDocument: the plug-in's small JSON value tree, used for two jobs at the host boundary:
// reading the host's function table (parse once, look integers up by member name) and
// building the markdown parameter array (store strings at paths, write compact text).
//
// Texts are UTF-8; the host layer converts from and to GBK. The parser is lenient in the ways
// the host's texts need (single-quoted strings, unquoted tokens kept as raw values, either
// closer ending the innermost container) and strict about structure: a rejected text leaves
// the document empty. That leniency, and numbers and raw tokens written back exactly as read,
// are why this is a tree of its own and not a nlohmann::json; on strict JSON the tests hold it
// to nlohmann-json's reading.
//
// A JsonPath walks from the root: "" is the root, "a.b" names members, "[2]" or "a[2]" indexes
// an array (on an object it picks the member at that position), "\." "\[" "\]" "\\" put those
// characters into a name.
//
// One document is not safe to change from two threads; concurrent reads are safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace yx {

namespace json {
struct Value;
}

class JsonDocument {
 public:
  JsonDocument();
  ~JsonDocument();
  JsonDocument(JsonDocument&&) noexcept;
  JsonDocument& operator=(JsonDocument&&) noexcept;

  // Starts over with an empty object as the root, then parses `text` into it when given.
  bool Reset(std::optional<std::string_view> text = std::nullopt, int option = 0);
  // Parses the text; true when accepted, and the text's top-level value becomes the root. A
  // text without any value (the empty text) is accepted and changes nothing. A rejected text
  // leaves the document empty. `option` non-zero decodes \uXXXX escapes; with 0 they stay in
  // the string as written.
  bool Parse(std::string_view text, int option = 0);
  // JSON text of the value at the path; "" when the path leads nowhere. `escape` writes
  // \ / " and the control characters 8, 9, 10, 12, 13 with escapes; `unquote` drops the
  // quotes around a result that begins and ends with one.
  std::string Serialize(std::string_view path = {}, bool pretty = false, bool escape = true,
                        bool unquote = true) const;
  // Stores a string at the path, creating what is missing and replacing what is in the way.
  // False when the path is malformed or too deep, or asks for an index beyond
  // kMaxCreatedIndex.
  bool SetText(std::string_view path, std::string_view text);
  // The integer at the path (a real truncated toward zero); 0 for anything else or nothing.
  int64_t GetInteger(std::string_view path) const;

  // Deeper nesting is rejected: the tree is freed and written recursively, and a host text
  // must not be able to exhaust the stack.
  static constexpr size_t kMaxDepth = 512;
  // SetText appends null elements up to its index; a larger index is refused rather than
  // filling memory.
  static constexpr size_t kMaxCreatedIndex = 65535;

 private:
  std::unique_ptr<json::Value> root_;  // null while the document is empty
};

}  // namespace yx
