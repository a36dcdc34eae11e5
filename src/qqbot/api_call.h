// The OpenAPI calls the game's replies become. Every reply is passive: it names what it
// answers, a message (msg_id) or an event (event_id), and its place among the replies to it
// (msg_seq 1, 2, …), since the platform refuses messages that answer nothing and refuses the
// same pair twice. Pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace yx::qqbot {

struct ApiCall {
  std::string method;  // "POST" or "PUT"
  std::string path;    // under the API base, e.g. /v2/groups/{group_openid}/messages
  std::string body;    // JSON
  // Replies to one conversation leave in the order the game made them: calls with the same key
  // are made one after another.
  std::string conversation;
  std::string what;  // for the log: "group text to G", names no player's words
};

// What a reply answers: a message by its id, or an event by its id.
struct Answered {
  enum class By { kMessage, kEvent };
  By by = By::kMessage;
  std::string id;
};

ApiCall GroupText(const std::string& group, const std::string& text, const Answered& answered,
                  int32_t seq);
ApiCall DirectText(const std::string& user, const std::string& text, const Answered& answered,
                   int32_t seq);
// params: key1, value1, key2, value2, … as the routers hand them; keyboardJson {"id":"…"}.
ApiCall DirectMarkdown(const std::string& user, const std::string& templateId,
                       const std::vector<std::string>& params, const std::string& keyboardJson,
                       const Answered& answered, int32_t seq);
ApiCall InteractionAnswer(const std::string& interactionId, int32_t code);

}  // namespace yx::qqbot
