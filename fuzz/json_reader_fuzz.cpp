// The JSON reader on what the host hands over: the input as Init's function table (GBK, as
// Init converts it), and split at NUL bytes into the texts of a markdown parameter list (key,
// value, key, value, ...), the event parameters the welcome sends.
//
// Checked beyond "no crash, no memory error":
// - a table that was accepted, written out, parses again and writes out the same text;
// - a table that is strict JSON reads as nlohmann-json reads it (support/strict_json_reading.h);
// - a parameter list written as JSON reads back, every key and value exactly as given.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "host/host_api.h"
#include "host/json_document.h"
#include "platform/platform.h"
#include "support/strict_json_reading.h"

namespace {

using yx::JsonDocument;

// Lookups as HostApi makes them, by a host function's name.
constexpr std::string_view kHostNames[] = {yx::host_names::kLogText, yx::host_names::kSendGroupText,
                                           yx::host_names::kAnswerInteraction};

// Paths of every step kind: members, indexes on arrays and objects, escapes, empty names.
constexpr std::string_view kPaths[] = {"",       "[0]", "[1].key", "a.b", "a[2]",         "..a",
                                       "\\.\\[", "[",   "]",       "[x]", "[99999999999]"};

// Compact, escaped, with the quotes of a lone string kept: the form that must parse again.
std::string Written(const JsonDocument& document) {
  return document.Serialize("", false, true, false);
}

void CheckFunctionTable(const std::string& table, int option) {
  JsonDocument document;
  const bool accepted = document.Parse(table, option);
  for (std::string_view name : kHostNames) document.GetInteger(name);
  for (std::string_view path : kPaths) {
    document.GetInteger(path);
    document.Serialize(path);
    document.Serialize(path, true, false, false);
  }
  if (!accepted) {
    REQUIRE(Written(document).empty());
    return;
  }
  const std::string written = Written(document);
  JsonDocument again;
  REQUIRE(again.Parse(written));
  REQUIRE(Written(again) == written);
}

void CheckStrictReading(const std::string& table) {
  const yx::test::StrictReading reading = yx::test::ReadStrictly(table);
  if (!reading.difference.empty()) std::fprintf(stderr, "%s\n", reading.difference.c_str());
  REQUIRE(reading.difference.empty());
}

void CheckMarkdownParams(std::string_view bytes) {
  std::vector<std::string> params;
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t stop = bytes.find('\0', start);
    if (stop == std::string_view::npos) stop = bytes.size();
    params.push_back(yx::platform::GbkToUtf8(bytes.substr(start, stop - start)));
    start = stop + 1;
  }
  if (params.size() % 2 != 0) params.pop_back();
  const std::string json = yx::HostApi::MarkdownParamsJson(params);
  if (params.empty()) {
    REQUIRE(json.empty());
    return;
  }
  JsonDocument document;
  REQUIRE(document.Parse(json));
  for (size_t i = 0; i < params.size(); ++i) {
    const std::string path = "[" + std::to_string(i / 2) + (i % 2 == 0 ? "].key" : "].value");
    REQUIRE(document.Serialize(path, false, false, true) == params[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Init receives a C string: the table ends at the first NUL.
  const std::string table = yx::platform::GbkToUtf8(bytes.substr(0, bytes.find('\0')));
  CheckFunctionTable(table, 0);
  CheckFunctionTable(table, 1);
  CheckStrictReading(table);
  CheckMarkdownParams(bytes);
  return 0;
}
