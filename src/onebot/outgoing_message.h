// The API calls the service makes: one send_group_msg or send_private_msg per reply, its
// message a segment array, so that no player's text is ever read as a CQ code: a "reply"
// segment naming the answered message (none for the message id "0", which answers nothing),
// then one "text" segment. Pure functions.
#pragma once

#include <string>
#include <string_view>

#include "onebot/incoming_frame.h"

namespace yx::onebot {

struct OutgoingMessage {
  Conversation conversation = Conversation::kGroup;
  std::string target;   // the group's id, or the user's one-to-one
  std::string replyTo;  // the answered message's id, or "0"
  std::string text;     // as OneBot shows it (OneBotText)
};

// The game's reply as OneBot shows it: line breaks as "\n", and in a group without the line
// break in front that places a reply below the Windows host's mention of the player (a OneBot
// reply segment shows the quoted message instead).
std::string OneBotText(Conversation conversation, std::string_view gameText);

// The call's JSON text, carrying `echo` so that its answer can be matched.
std::string ApiCallFrame(const OutgoingMessage& message, std::string_view echo);

// "send_group_msg" or "send_private_msg".
std::string_view ApiAction(Conversation conversation);

}  // namespace yx::onebot
