/*
 * Parses a webhook body into one of the Callback alternatives; malformed JSON becomes a NotPlayed
 * with its reason instead of an exception. ReadCallback chooses by op, then by event type, and
 * hands d to ReadMessage or ReadEvent, which fill a record and reject it when an id they require
 * is empty. Lookups go through Text and Member, which turn absent or mistyped members into empty
 * values, so one emptiness test covers both cases.
 */
#include "qqbot/callback.h"

#include <nlohmann/json.hpp>

namespace yx::qqbot {
namespace {

using Json = nlohmann::json;

constexpr int kDispatch = 0;
constexpr int kAddressCheck = 13;

// A string member, or empty when it is missing or of another type.
std::string Text(const Json& object, std::string_view key) {
  if (!object.is_object()) return {};
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string()) return {};
  return found->get<std::string>();
}

// Returns a reference into object, or to one shared null, so lookups can be chained without tests
// between them: with "data" missing, asking the result for "resolved" is null again. The reference
// is good only while object lives.
const Json& Member(const Json& object, std::string_view key) {
  static const Json kNothing;
  if (!object.is_object()) return kNothing;
  const auto found = object.find(key);
  return found == object.end() ? kNothing : *found;
}

Callback Missing(std::string_view type, std::string_view what) {
  return NotPlayed{std::string(type) + " without " + std::string(what)};
}

// The ids of group, sender and message are required; the event id and the text may be empty.
Callback ReadMessage(Chat chat, std::string_view type, const std::string& eventId, const Json& d) {
  ChatMessage message;
  message.chat = chat;
  message.eventId = eventId;
  const Json& author = Member(d, "author");
  if (chat == Chat::kGroup) {
    message.group = Text(d, "group_openid");
    message.user = Text(author, "member_openid");
    if (message.group.empty()) return Missing(type, "group_openid");
  } else {
    message.user = Text(author, "user_openid");
  }
  if (message.user.empty()) return Missing(type, "the author's openid");
  message.messageId = Text(d, "id");
  if (message.messageId.empty()) return Missing(type, "the message id");
  message.text = Text(d, "content");
  return message;
}

Callback ReadEvent(std::string_view type, const std::string& eventId, const Json& d) {
  PlatformEvent event;
  event.eventId = eventId;
  event.type = std::string(type);
  if (type == "FRIEND_ADD") {
    event.user = Text(d, "openid");
  } else if (type == "GROUP_ADD_ROBOT") {
    event.group = Text(d, "group_openid");
    event.user = Text(d, "op_member_openid");
  } else {
    // Only INTERACTION_CREATE gets here, because ReadCallback admits three types. A fourth one
    // admitted there would be read as a button press and rejected for want of an interaction id.
    event.group = Text(d, "group_openid");
    event.user = Text(d, "group_member_openid");
    if (event.user.empty()) event.user = Text(d, "user_openid");
    event.interactionId = Text(d, "id");
    event.buttonData = Text(Member(Member(d, "data"), "resolved"), "button_data");
    if (event.interactionId.empty()) return Missing(type, "the interaction id");
    // A reply to the press answers the event; the interaction's own id names it as well.
    if (event.eventId.empty()) event.eventId = event.interactionId;
  }
  if (event.user.empty()) return Missing(type, "the user's openid");
  return event;
}

}  // namespace

Callback ReadCallback(std::string_view body) {
  const Json payload = Json::parse(body, /*cb=*/nullptr, /*allow_exceptions=*/false);
  if (!payload.is_object()) return NotPlayed{"a body that is not a JSON object"};
  const Json& op = Member(payload, "op");
  // Accepts 13 but neither "13" nor 13.0, so the conversions to int64_t below start from an
  // integer.
  if (!op.is_number_integer()) return NotPlayed{"a payload without op"};
  const Json& d = Member(payload, "d");
  if (op.get<int64_t>() == kAddressCheck) {
    AddressCheck check{Text(d, "plain_token"), Text(d, "event_ts")};
    if (check.plainToken.empty() || check.eventTs.empty()) {
      return NotPlayed{"an address check without plain_token or event_ts"};
    }
    return check;
  }
  if (op.get<int64_t>() != kDispatch) return NotPlayed{"op " + op.dump()};
  const std::string type = Text(payload, "t");
  const std::string eventId = Text(payload, "id");
  // Tested after the address check, which needs no such test: Text gives empty strings when d is
  // not an object, and those are rejected there.
  if (!d.is_object()) return NotPlayed{"an event without d"};
  if (type == "GROUP_AT_MESSAGE_CREATE") return ReadMessage(Chat::kGroup, type, eventId, d);
  if (type == "C2C_MESSAGE_CREATE") return ReadMessage(Chat::kDirect, type, eventId, d);
  if (type == "FRIEND_ADD" || type == "GROUP_ADD_ROBOT" || type == "INTERACTION_CREATE") {
    return ReadEvent(type, eventId, d);
  }
  return NotPlayed{type.empty() ? std::string("an event without t") : "event " + type};
}

}  // namespace yx::qqbot
