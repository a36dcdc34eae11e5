#include "onebot/outgoing_message.h"

#include <nlohmann/json.hpp>

namespace yx::onebot {
namespace {

using nlohmann::json;

// Ids go out as JSON numbers, as OneBot v11 declares them; they came in as decimal text.
json IdValue(const std::string& id) {
  const std::string decimal = DecimalId(id);
  if (decimal.empty()) return id;
  return std::stoll(decimal);
}

}  // namespace

std::string OneBotText(Conversation conversation, std::string_view gameText) {
  if (conversation == Conversation::kGroup && gameText.starts_with("\r\n")) {
    gameText.remove_prefix(2);
  }
  std::string text;
  text.reserve(gameText.size());
  for (size_t i = 0; i < gameText.size(); ++i) {
    if (gameText[i] == '\r' && i + 1 < gameText.size() && gameText[i + 1] == '\n') continue;
    text += gameText[i];
  }
  return text;
}

std::string_view ApiAction(Conversation conversation) {
  return conversation == Conversation::kGroup ? "send_group_msg" : "send_private_msg";
}

std::string ApiCallFrame(const OutgoingMessage& message, std::string_view echo) {
  json segments = json::array();
  if (!message.replyTo.empty() && message.replyTo != "0") {
    segments.push_back({{"type", "reply"}, {"data", {{"id", message.replyTo}}}});
  }
  segments.push_back({{"type", "text"}, {"data", {{"text", message.text}}}});
  json params = {{"message", std::move(segments)}};
  params[message.conversation == Conversation::kGroup ? "group_id" : "user_id"] =
      IdValue(message.target);
  const json call = {
      {"action", ApiAction(message.conversation)}, {"params", std::move(params)}, {"echo", echo}};
  // A text that is not well-formed UTF-8 (none the game writes) still goes out, marked.
  return call.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace yx::onebot
