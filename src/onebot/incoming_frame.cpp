/*
 * Parses one frame and sorts it into a variant the caller can switch on. The post_type member
 * decides first: events need a valid self_id and then go to the reader for messages, notices or
 * meta events, while an object without post_type counts as an API answer if it has an echo. The
 * readers check fields through the small member helpers and return at the first one that does not
 * fit. Ids leave here in one canonical decimal form, so they can be compared as plain strings.
 */
#include "onebot/incoming_frame.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "onebot/message_text.h"

namespace yx::onebot {
namespace {

using nlohmann::json;

// The pointer leads into the object and is valid only as long as that object lives. A member that
// is present but null gives a non-null pointer, so callers test for JSON null themselves.
const json* Member(const json& object, const char* name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

std::optional<std::string> TextMember(const json& object, const char* name) {
  const json* value = Member(object, name);
  if (value == nullptr || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// An id member: a JSON integer at least 0, or a string of digits within int64.
std::optional<std::string> IdMember(const json& object, const char* name) {
  const json* value = Member(object, name);
  if (value == nullptr) return std::nullopt;
  // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
  // as well, so this test has to come first. 9223372036854775808 is one above the int64 maximum
  // and is refused here instead of wrapping to a negative number.
  if (value->is_number_unsigned()) {
    const uint64_t id = value->get<uint64_t>();
    if (id > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return std::to_string(id);
  }
  if (value->is_number_integer()) {
    const int64_t id = value->get<int64_t>();
    if (id < 0) return std::nullopt;
    return std::to_string(id);
  }
  if (value->is_string()) {
    std::string id = DecimalId(value->get_ref<const std::string&>());
    if (id.empty()) return std::nullopt;
    return id;
  }
  return std::nullopt;
}

BadInput Missing(const char* what, const char* name) {
  return BadInput{std::string(what) + " without a valid \"" + name + "\""};
}

IncomingFrame ReadMessage(const json& event, const std::string& selfId) {
  const std::optional<std::string> type = TextMember(event, "message_type");
  if (!type) return Missing("message event", "message_type");
  Conversation conversation;
  if (*type == "group") {
    conversation = Conversation::kGroup;
  } else if (*type == "private") {
    conversation = Conversation::kPrivate;
  } else {
    return NotGameInput{};  // guild channels and other kinds are not played
  }
  const json* anonymous = Member(event, "anonymous");
  // A missing member and an explicit null both mean an ordinary sender.
  if (anonymous != nullptr && !anonymous->is_null()) return NotGameInput{};  // no one to key

  GameMessage message;
  message.conversation = conversation;
  message.selfId = selfId;
  const std::optional<std::string> user = IdMember(event, "user_id");
  if (!user) return Missing("message event", "user_id");
  message.userId = *user;
  // Both ids are canonical text, so a user_id of "0042" still matches a self_id of 42.
  if (message.userId == selfId) return NotGameInput{};  // the bot's own message
  if (conversation == Conversation::kGroup) {
    const std::optional<std::string> group = IdMember(event, "group_id");
    if (!group) return Missing("group message", "group_id");
    message.groupId = *group;
  }
  const std::optional<std::string> id = IdMember(event, "message_id");
  if (!id) return Missing("message event", "message_id");
  message.messageId = *id;

  const json* body = Member(event, "message");
  if (body == nullptr) return Missing("message event", "message");
  // The body comes either as a CQ string or as an array of segments. The string form yields a text
  // for whatever it holds, while a malformed array makes the whole event bad input.
  if (body->is_string()) {
    message.text = TextOfCqString(body->get_ref<const std::string&>(), selfId);
  } else {
    std::optional<std::string> text = TextOfSegments(*body, selfId);
    if (!text) return Missing("message event", "message");
    message.text = std::move(*text);
  }
  return message;
}

IncomingFrame ReadNotice(const json& event, const std::string& selfId) {
  // A missing notice_type is an empty optional, which differs from the literal too, so it ends
  // here as no game input.
  if (TextMember(event, "notice_type") != "friend_add") return NotGameInput{};
  const std::optional<std::string> user = IdMember(event, "user_id");
  if (!user) return Missing("friend_add notice", "user_id");
  const json* time = Member(event, "time");
  // A time that is absent or not an integer becomes 0 and does not reject the event.
  return FriendAdded{selfId, *user,
                     time != nullptr && time->is_number_integer() ? time->get<int64_t>() : 0};
}

IncomingFrame ReadMetaEvent(const json& event, const std::string& selfId) {
  if (TextMember(event, "meta_event_type") != "heartbeat") return NotGameInput{};
  const json* interval = Member(event, "interval");
  int64_t milliseconds = 0;
  if (interval != nullptr && interval->is_number_integer()) {
    // Implementations beat every few seconds; an hour bounds what a wild value could make of
    // the timeout (three intervals).
    milliseconds = std::clamp<int64_t>(interval->get<int64_t>(), 0, 3'600'000);
  }
  return Heartbeat{selfId, milliseconds};
}

IncomingFrame ReadAnswer(const json& answer) {
  ApiAnswer read;
  const json* echo = Member(answer, "echo");
  // The caller has already found the echo, so the pointer is not null. An echo that is not a
  // string is kept as its JSON text, so the number 7 becomes "7".
  read.echo = echo->is_string() ? echo->get<std::string>() : echo->dump();
  const json* retcode = Member(answer, "retcode");
  if (retcode != nullptr && retcode->is_number_integer()) read.retcode = retcode->get<int64_t>();
  const std::optional<std::string> status = TextMember(answer, "status");
  // Without an integer retcode the default of -1 remains, so such an answer is not ok whatever its
  // status says.
  read.ok = (status == "ok" || status == "async") && read.retcode == 0;
  // The first name with non-empty text wins; an empty wording falls through to message and then
  // msg.
  for (const char* name : {"wording", "message", "msg"}) {
    if (std::optional<std::string> text = TextMember(answer, name); text && !text->empty()) {
      read.wording = std::move(*text);
      break;
    }
  }
  return read;
}

}  // namespace

// Nineteen digits are the length of the largest int64, 9223372036854775807. A longer string is
// refused even if it is mostly leading zeros, and 9999999999999999999 passes the length test but
// overflows in from_chars. Writing the value back drops leading zeros, so "007" gives "7".
std::string DecimalId(std::string_view digits) {
  if (digits.empty() || digits.size() > 19) return {};
  for (char c : digits) {
    if (c < '0' || c > '9') return {};
  }
  int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value < 0) return {};
  return std::to_string(value);
}

IncomingFrame ReadIncomingFrame(std::string_view frame) {
  // With exceptions off, a syntax error gives a discarded value, which has to be tested before any
  // other use.
  const json parsed = json::parse(frame, /*cb=*/nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return BadInput{"not JSON"};
  if (!parsed.is_object()) return BadInput{"JSON that is not an object"};

  // Looked at before the echo, so an event that happens to carry an echo is still read as an
  // event.
  const std::optional<std::string> postType = TextMember(parsed, "post_type");
  if (!postType) {
    if (Member(parsed, "echo") != nullptr) return ReadAnswer(parsed);
    return BadInput{"an object that is neither an event nor an API answer"};
  }
  const std::optional<std::string> selfId = IdMember(parsed, "self_id");
  if (!selfId) return Missing("event", "self_id");
  if (*postType == "message") return ReadMessage(parsed, *selfId);
  if (*postType == "notice") return ReadNotice(parsed, *selfId);
  if (*postType == "meta_event") return ReadMetaEvent(parsed, *selfId);
  return NotGameInput{};  // requests, the bot's own sent messages, types of later versions
}

}  // namespace yx::onebot
