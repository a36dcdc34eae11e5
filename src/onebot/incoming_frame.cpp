/*
 * Turns the text of one received frame into a typed result. ReadIncomingFrame parses it, tells
 * events from API answers by post_type and echo, and passes each kind to its own reader. The
 * readers draw values through Member, TextMember and the id helpers, which report a missing or
 * mistyped one by an empty result. BadInput stands for a frame that cannot be used, NotGameInput
 * for one the game has no interest in. No state is kept between frames.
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

// The pointer reaches into the parsed document and is valid only as long as that lives. A member
// that is JSON null counts as found and gives a pointer, not nullptr.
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
  // Tested before the signed case, since is_number_integer is true for unsigned numbers too, and
  // reading one above 2^63 - 1 as int64 would wrap to a negative.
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

// A message id: as an id member, or a negative one within int64 (OneBot v11 declares them
// int32, and LLOneBot counts up from -2^31, CRC32-style hashes are negative half the time).
// "-0" names nothing.
std::optional<std::string> MessageIdMember(const json& object, const char* name) {
  const json* value = Member(object, name);
  if (value == nullptr) return std::nullopt;
  if (value->is_number_integer() && !value->is_number_unsigned() && value->get<int64_t>() < 0) {
    return std::to_string(value->get<int64_t>());
  }
  if (value->is_string()) {
    const std::string& text = value->get_ref<const std::string&>();
    if (text.starts_with('-')) {
      int64_t id = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
      // from_chars alone would take "-0" and "-05". The tests on the value and on the second
      // character leave one spelling per id, so "-5" passes and these two do not.
      if (error != std::errc() || end != text.data() + text.size() || id >= 0 || text.size() < 2 ||
          text[1] < '1' || text[1] > '9') {
        return std::nullopt;
      }
      return std::to_string(id);
    }
  }
  return IdMember(object, name);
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
  if (anonymous != nullptr && !anonymous->is_null()) return NotGameInput{};  // no one to key

  GameMessage message;
  message.conversation = conversation;
  message.selfId = selfId;
  const std::optional<std::string> user = IdMember(event, "user_id");
  if (!user) return Missing("message event", "user_id");
  message.userId = *user;
  // Comparing the texts is enough, as both ids have come through IdMember and have one spelling
  // each. Without this the bot's own replies could be read as commands.
  if (message.userId == selfId) return NotGameInput{};  // the bot's own message
  if (conversation == Conversation::kGroup) {
    const std::optional<std::string> group = IdMember(event, "group_id");
    if (!group) return Missing("group message", "group_id");
    message.groupId = *group;
  }
  const std::optional<std::string> id = MessageIdMember(event, "message_id");
  if (!id) return Missing("message event", "message_id");
  message.messageId = *id;

  const json* body = Member(event, "message");
  if (body == nullptr) return Missing("message event", "message");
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
  if (TextMember(event, "notice_type") != "friend_add") return NotGameInput{};
  const std::optional<std::string> user = IdMember(event, "user_id");
  if (!user) return Missing("friend_add notice", "user_id");
  const json* time = Member(event, "time");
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
  // The caller has made sure that echo exists. An echo that is not a string is kept as its JSON
  // text, so the number 7 becomes "7", which cannot match the "yx-" echoes that Connection makes.
  read.echo = echo->is_string() ? echo->get<std::string>() : echo->dump();
  const json* retcode = Member(answer, "retcode");
  if (retcode != nullptr && retcode->is_number_integer()) read.retcode = retcode->get<int64_t>();
  const std::optional<std::string> status = TextMember(answer, "status");
  // Both must agree: status "ok" with a retcode of 1 is a failure, and so is a retcode of 0
  // without one of the two statuses.
  read.ok = (status == "ok" || status == "async") && read.retcode == 0;
  for (const char* name : {"wording", "message", "msg"}) {
    if (std::optional<std::string> text = TextMember(answer, name); text && !text->empty()) {
      read.wording = std::move(*text);
      break;
    }
  }
  return read;
}

// The value of four hex digits at `at`, or -1.
int HexQuad(std::string_view text, size_t at) {
  if (at + 4 > text.size()) return -1;
  int value = 0;
  for (size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// The frame with every \u escape of a lone UTF-16 surrogate (half of a pair whose other half
// is missing, as implementations on Node write a cut emoji) turned into \ufffd, which a JSON
// reader takes; nullopt when there is none. Escapes are only read inside strings.
std::optional<std::string> WithLoneSurrogatesReplaced(std::string_view frame) {
  std::string out;
  bool replaced = false;
  bool inString = false;
  // Marks how much of the frame is already in out. The stretch from there is appended only at a
  // replacement or at the end, so a frame that needs no replacement is not copied.
  size_t copied = 0;
  for (size_t i = 0; i < frame.size(); ++i) {
    const char c = frame[i];
    if (!inString) {
      inString = c == '"';
      continue;
    }
    if (c == '"') {
      inString = false;
      continue;
    }
    if (c != '\\' || i + 1 >= frame.size()) continue;
    if (frame[i + 1] != 'u') {
      ++i;  // a one-letter escape, perhaps of a quote or a backslash
      continue;
    }
    const int unit = HexQuad(frame, i + 2);
    // A unit in this range proves that the four digits were there, so i + 6 is at most the frame's
    // length and substr cannot throw.
    if (unit >= 0xD800 && unit <= 0xDBFF && frame.substr(i + 6, 2) == "\\u") {
      const int low = HexQuad(frame, i + 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Eleven here and one from the loop step past the twelve characters of the two escapes.
        i += 11;  // a whole pair
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      out.append(frame.substr(copied, i - copied));
      out += "\\ufffd";
      copied = i + 6;
      replaced = true;
    }
    i += 5;
  }
  if (!replaced) return std::nullopt;
  out.append(frame.substr(copied));
  return out;
}

}  // namespace

std::string DecimalId(std::string_view digits) {
  // The largest int64 has 19 digits, so longer texts are refused even when they are only padded
  // with zeros; a 19-digit value above 9223372036854775807 is caught by from_chars. An empty
  // result means no id. "007" comes back as "7", so an id sent as text and one sent as a number
  // give the same key.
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
  // Without exceptions a failed parse gives a discarded value. Only then is the frame scanned for
  // lone surrogates, so a frame that parses at once is spared the scan.
  json parsed = json::parse(frame, /*cb=*/nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    if (const std::optional<std::string> mended = WithLoneSurrogatesReplaced(frame)) {
      parsed = json::parse(*mended, /*cb=*/nullptr, /*allow_exceptions=*/false);
    }
    if (parsed.is_discarded()) return BadInput{"not JSON"};
  }
  if (!parsed.is_object()) return BadInput{"JSON that is not an object"};

  const std::optional<std::string> postType = TextMember(parsed, "post_type");
  if (!postType) {
    if (Member(parsed, "echo") != nullptr) return ReadAnswer(parsed);
    return BadInput{"an object that is neither an event nor an API answer"};
  }
  // Checked before the kind, so an event without a valid self_id is BadInput even if its kind
  // would have been ignored.
  const std::optional<std::string> selfId = IdMember(parsed, "self_id");
  if (!selfId) return Missing("event", "self_id");
  if (*postType == "message") return ReadMessage(parsed, *selfId);
  if (*postType == "notice") return ReadNotice(parsed, *selfId);
  if (*postType == "meta_event") return ReadMetaEvent(parsed, *selfId);
  return NotGameInput{};  // requests, the bot's own sent messages, types of later versions
}

}  // namespace yx::onebot
