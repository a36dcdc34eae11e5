// What one webhook callback carries, read from its JSON body ({id, op, d, s, t}) after its
// signature was checked: the address check, a chat message for the routers, a platform event
// for the event handler, or something the game does not play (with the reason, for the log).
// The ids are kept exactly as the platform sends them: they are the openids the plug-in's host
// handed the game, so a data folder carries over. Pure functions.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace yx::qqbot {

// op 13: answered with plain_token and the signature of event_ts followed by plain_token.
struct AddressCheck {
  std::string plainToken;
  std::string eventTs;
};

enum class Chat { kGroup, kDirect };

// GROUP_AT_MESSAGE_CREATE (group, member openid) and C2C_MESSAGE_CREATE (user openid).
struct ChatMessage {
  Chat chat = Chat::kDirect;
  std::string eventId;
  std::string group;  // empty one to one
  std::string user;
  std::string messageId;
  std::string text;
};

// FRIEND_ADD, GROUP_ADD_ROBOT and INTERACTION_CREATE, as the event handler takes them.
struct PlatformEvent {
  std::string eventId;
  std::string type;
  std::string group;  // empty for a friend, and for a button pressed one to one
  std::string user;
  std::string interactionId;
  std::string buttonData;
};

struct NotPlayed {
  std::string reason;  // names no player's words
};

using Callback = std::variant<AddressCheck, ChatMessage, PlatformEvent, NotPlayed>;

Callback ReadCallback(std::string_view body);

}  // namespace yx::qqbot
