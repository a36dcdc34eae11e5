// What one text frame from a OneBot v11 implementation means for the service: a message to
// play, a new friend, a heartbeat, the answer to one of our API calls, something that is no
// game input (a lifecycle event, the bot's own message, an unknown type), or bad input with
// the reason to log. A frame that is not JSON, JSON of an unexpected shape and an event whose
// required fields are missing or of the wrong type (ids that are not numbers among them) are
// bad input and skipped whole, never half-played. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace yx::onebot {

enum class Conversation { kGroup, kPrivate };

// Ids are decimal text: JSON numbers and decimal strings are both accepted ("ids sent as
// decimal strings"), written without leading zeros. Message ids may be negative; the others
// may not.
struct GameMessage {
  Conversation conversation = Conversation::kGroup;
  std::string selfId;
  std::string userId;
  std::string groupId;  // empty one-to-one
  std::string messageId;
  std::string text;  // the game's text (onebot/message_text.h)
};

struct FriendAdded {
  std::string selfId;
  std::string userId;
  int64_t time = 0;  // the event's time, which tells a second delivery from a second friendship
};

struct Heartbeat {
  std::string selfId;
  int64_t intervalMilliseconds = 0;  // 0 when the implementation gives none; at most an hour
};

struct ApiAnswer {
  std::string echo;
  bool ok = false;       // status "ok" (or "async") and retcode 0
  int64_t retcode = -1;  // -1 when the answer has none
  std::string wording;   // the implementation's explanation, when it gives one
};

struct NotGameInput {};

struct BadInput {
  std::string reason;
};

using IncomingFrame =
    std::variant<GameMessage, FriendAdded, Heartbeat, ApiAnswer, NotGameInput, BadInput>;

IncomingFrame ReadIncomingFrame(std::string_view frame);

// The decimal text of a non-negative integer id given as a JSON number or a string of digits;
// empty when it is neither. Exposed for the connection's X-Self-ID header.
std::string DecimalId(std::string_view digits);

}  // namespace yx::onebot
