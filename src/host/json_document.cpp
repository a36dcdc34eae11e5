/*
 * Keeps one value tree behind a path interface. Parse replaces the root, SetText grows the tree
 * along a path, and Serialize and GetInteger both read through Find, which never creates anything.
 * A null root means a rejected text; the next Parse or SetText starts again from an empty object.
 */
#include "host/json_document.h"

#include "host/json_value.h"

namespace yx {
namespace {

using json::Kind;
using json::Value;

// Walks the path without creating anything; null when it leads nowhere.
const Value* Find(const Value* root, std::string_view path) {
  std::optional<std::vector<json::PathStep>> steps = json::ParsePath(path);
  if (!steps || root == nullptr) return nullptr;
  const Value* value = root;
  for (const json::PathStep& step : *steps) {
    if (!step.isIndex) {
      value = value->kind == Kind::kObject ? value->FindMember(step.name) : nullptr;
    } else if (value->kind == Kind::kArray) {
      value = step.index < value->elements.size() ? &value->elements[step.index] : nullptr;
    } else if (value->kind == Kind::kObject) {
      // Members keep the order they were added, so "[1]" on {"a":1,"b":2} finds 2.
      value = step.index < value->members.size() ? &value->members[step.index].value : nullptr;
    } else {
      value = nullptr;
    }
    if (value == nullptr) return nullptr;
  }
  return value;
}

}  // namespace

// Defaulted here because the header only declares Value, and unique_ptr needs the complete type to
// delete it.
JsonDocument::JsonDocument() = default;
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

bool JsonDocument::Reset(std::optional<std::string_view> text, int option) {
  root_ = std::make_unique<Value>(Value::Object());
  return text ? Parse(*text, option) : true;
}

bool JsonDocument::Parse(std::string_view text, int option) {
  if (!root_) root_ = std::make_unique<Value>(Value::Object());
  json::ParseResult result = json::ParseText(text, option != 0, kMaxDepth);
  if (!result.accepted) {
    // Dropping the root makes Serialize return "" after a rejected text, where a fresh document
    // gives "{}".
    root_.reset();
    return false;
  }
  if (result.root) *root_ = std::move(*result.root);
  return true;
}

std::string JsonDocument::Serialize(std::string_view path, bool pretty, bool escape,
                                    bool unquote) const {
  const Value* value = Find(root_.get(), path);
  if (value == nullptr) return {};
  std::string text = json::WriteValue(*value, pretty, escape);
  // Only the outer quotes go; escapes inside stay, so a"b comes out as a\"b when escaping is on.
  if (unquote && text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

bool JsonDocument::SetText(std::string_view path, std::string_view text) {
  std::optional<std::vector<json::PathStep>> steps = json::ParsePath(path);
  if (!steps || steps->size() > kMaxDepth) return false;
  for (const json::PathStep& step : *steps) {
    // All steps are checked before the first change, so a refused path leaves the document as it
    // was.
    if (step.isIndex && step.index > kMaxCreatedIndex) return false;
  }
  if (!root_) root_ = std::make_unique<Value>(Value::Object());
  Value* value = root_.get();
  for (const json::PathStep& step : *steps) {
    if (!step.isIndex) {
      // A value of another kind is discarded with all it held. On a fresh document "[0].key" turns
      // the root object into an array, grows it to one null element, and turns that element into
      // an object.
      if (value->kind != Kind::kObject) *value = Value::Object();
      value = &value->MemberOrNull(step.name);
    } else {
      if (value->kind != Kind::kArray) *value = Value::Array();
      if (value->elements.size() <= step.index) value->elements.resize(step.index + 1);
      value = &value->elements[step.index];
    }
  }
  *value = Value::String(text);
  return true;
}

int64_t JsonDocument::GetInteger(std::string_view path) const {
  const Value* value = Find(root_.get(), path);
  if (value == nullptr) return 0;
  bool isNumber = value->kind == Kind::kInteger || value->kind == Kind::kReal;
  // A real such as 2.9 gives 2, while a quoted "12" is a string and gives 0.
  return isNumber ? value->integer : 0;
}

}  // namespace yx
