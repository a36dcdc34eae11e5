// The value tree behind JsonDocument, and the parser, writer and path reader that work on it.
// Internal to the host layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace yx::json {

enum class Kind { kNull, kBoolean, kInteger, kReal, kString, kRaw, kArray, kObject };

struct Member;

struct Value {
  Kind kind = Kind::kNull;
  bool boolean = false;
  int64_t integer = 0;  // a number's value, a real's truncated toward zero
  std::string text;     // a string's contents, or a number's or raw token's source text
  std::vector<Value> elements;
  std::vector<Member> members;                     // in the order first added
  std::unordered_map<std::string, size_t> byName;  // the hash index: name -> position

  static Value String(std::string_view text);
  static Value Object();
  static Value Array();

  const Value* FindMember(std::string_view name) const;
  // The member's value, added as null at the end when missing. Only on objects.
  Value& MemberOrNull(std::string_view name);
  // Sets the member, keeping the position of an existing one. Returns the stored value.
  Value& SetMember(std::string_view name, Value value);
};

struct Member {
  std::string name;
  Value value;
};

struct PathStep {
  bool isIndex = false;
  std::string name;
  size_t index = 0;
};

// The steps of a JsonPath; nullopt when an index step is unclosed or not a decimal number.
std::optional<std::vector<PathStep>> ParsePath(std::string_view path);

struct ParseResult {
  bool accepted = false;
  std::optional<Value> root;  // empty when the text held no value
};
ParseResult ParseText(std::string_view text, bool decodeUnicodeEscapes, size_t maxDepth);

std::string WriteValue(const Value& value, bool pretty, bool escape);

}  // namespace yx::json
