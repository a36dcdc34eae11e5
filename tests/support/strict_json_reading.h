// Holds JsonDocument to nlohmann-json's reading of the texts that are strict JSON. The
// document is lenient where the host's texts need it (single quotes, raw tokens, either
// closer) and keeps each number's source text, which is why it is not a basic_json; on strict
// JSON, though, the two must agree: a text nlohmann-json accepts is accepted by the document
// (unless nested beyond its depth limit), written out it reads back as the same values in the
// same order, every integer is what GetInteger gives, and every member is found by its name.
// The document reads with \u escapes decoded, as strict JSON means them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "host/json_document.h"

namespace yx::test {

struct StrictReading {
  bool strictJson = false;  // nlohmann-json accepted the text; nothing is compared otherwise
  std::string difference;   // empty when the document reads it the same way
};

namespace strict_json_detail {

using Json = nlohmann::ordered_json;  // members in the order read, as in the document

// The document writes control characters other than \b \t \n \f \r as they are, which
// strict JSON does not allow inside a string; as \u escapes they read back the same.
inline std::string EscapeControls(std::string_view written) {
  std::string out;
  for (char c : written) {
    if (static_cast<unsigned char>(c) >= 0x20) {
      out += c;
      continue;
    }
    char escape[7];
    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
    out += escape;
  }
  return out;
}

// A member name as a JsonPath step.
inline std::string NameStep(std::string_view name) {
  std::string step = ".";
  for (char c : name) {
    if (c == '.' || c == '[' || c == ']' || c == '\\') step += '\\';
    step += c;
  }
  return step;
}

// GetInteger of an integer: the value, held within the 64-bit range.
inline int64_t HeldInteger(const Json& value) {
  if (value.is_number_unsigned()) {
    return static_cast<int64_t>(
        std::min<uint64_t>(value.get<uint64_t>(), std::numeric_limits<int64_t>::max()));
  }
  return value.get<int64_t>();
}

// Walks the expected tree by index steps (on objects they pick members by position) and
// checks the lookups at each value; the first difference, or "".
inline std::string LookupDifference(const JsonDocument& document, const Json& expected,
                                    const std::string& path) {
  if (expected.is_number_integer() && document.GetInteger(path) != HeldInteger(expected)) {
    return "GetInteger(\"" + path + "\") is " + std::to_string(document.GetInteger(path)) +
           ", not " + expected.dump();
  }
  if (!expected.is_number() && document.GetInteger(path) != 0) {
    return "GetInteger(\"" + path + "\") of a value that is no number is not 0";
  }
  size_t index = 0;
  for (auto it = expected.begin(); expected.is_structured() && it != expected.end(); ++it) {
    const std::string step = path + "[" + std::to_string(index++) + "]";
    if (expected.is_object() && !it.key().empty() &&
        document.Serialize(path + NameStep(it.key())) != document.Serialize(step)) {
      return "the member at " + step + " is not found by its name";
    }
    std::string difference = LookupDifference(document, *it, step);
    if (!difference.empty()) return difference;
  }
  return {};
}

}  // namespace strict_json_detail

inline StrictReading ReadStrictly(std::string_view text) {
  using strict_json_detail::Json;
  // nlohmann-json skips a leading byte order mark, which the document reads as a raw token.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") return {};
  size_t nesting = 0;
  auto deepest = [&](int depth, Json::parse_event_t event, Json&) {
    if (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) {
      nesting = std::max(nesting, static_cast<size_t>(depth) + 1);
    }
    return true;
  };
  const Json expected = Json::parse(text, deepest, /*allow_exceptions=*/false);
  if (expected.is_discarded()) return {};

  JsonDocument document;
  const bool accepted = document.Parse(text, 1);
  if (nesting > JsonDocument::kMaxDepth) {
    return {true, accepted ? "accepted nesting beyond the depth limit" : ""};
  }
  if (!accepted) return {true, "rejected"};
  const std::string written = document.Serialize("", false, true, false);
  const Json reread = Json::parse(strict_json_detail::EscapeControls(written), nullptr, false);
  if (reread.is_discarded()) return {true, "wrote text that is not JSON: " + written};
  if (reread != expected) return {true, "read " + reread.dump() + ", not " + expected.dump()};
  return {true, strict_json_detail::LookupDifference(document, expected, "")};
}

}  // namespace yx::test
