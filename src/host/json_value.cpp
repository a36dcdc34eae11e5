/*
 * Builds the nodes of the tree and keeps an object's two views in step: the member list holds the
 * order, the hash index maps a name to its position there.
 */
#include "host/json_value.h"

#include <string>

namespace yx::json {

Value Value::String(std::string_view text) {
  Value value;
  value.kind = Kind::kString;
  value.text = std::string(text);
  return value;
}

Value Value::Object() {
  Value value;
  value.kind = Kind::kObject;
  return value;
}

Value Value::Array() {
  Value value;
  value.kind = Kind::kArray;
  return value;
}

const Value* Value::FindMember(std::string_view name) const {
  auto found = byName.find(std::string(name));
  return found == byName.end() ? nullptr : &members[found->second].value;
}

Value& Value::MemberOrNull(std::string_view name) {
  auto found = byName.find(std::string(name));
  if (found != byName.end()) return members[found->second].value;
  // The size before the append is the new member's position, so the index entry must come first.
  byName.emplace(std::string(name), members.size());
  members.push_back(Member{std::string(name), Value{}});
  // This reference lasts only until the next member is added, which may move the list.
  return members.back().value;
}

Value& Value::SetMember(std::string_view name, Value value) {
  Value& slot = MemberOrNull(name);
  slot = std::move(value);
  return slot;
}

}  // namespace yx::json
