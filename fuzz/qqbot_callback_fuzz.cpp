// The QQ bot door's reading of a callback body (after its signature was checked: the platform,
// or whoever holds the secret, chose every byte) and the API calls its replies become. Any
// bytes read as one of the kinds without a crash; every reply's body is JSON that reads back to
// the same ids, and its path stays under the API's own prefixes with nothing an id could use to
// reach another path.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "qqbot/callback.h"
#include "qqbot/qqbot_sender.h"

namespace {

using nlohmann::json;
using namespace yx::qqbot;

bool PathIsSafe(const std::string& path) {
  if (!path.starts_with("/v2/groups/") && !path.starts_with("/v2/users/") &&
      !path.starts_with("/interactions/")) {
    return false;
  }
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (!(std::isalnum(byte) || c == '/' || c == '%' || c == '-' || c == '_')) return false;
  }
  return path.find("/.") == std::string::npos;
}

void CheckCall(const ApiCall& call, const std::string& answered) {
  REQUIRE(PathIsSafe(call.path));
  const json body = json::parse(call.body, nullptr, /*allow_exceptions=*/false);
  REQUIRE(body.is_object());
  if (call.method == "PUT") return;
  const std::string key = body.contains("msg_id") ? "msg_id" : "event_id";
  REQUIRE(body[key] == answered);
  REQUIRE(body["msg_seq"].is_number_integer() && body["msg_seq"] >= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const Callback callback = ReadCallback(body);
  std::vector<ApiCall> calls;
  const auto record = [&calls](ApiCall call) { calls.push_back(std::move(call)); };
  const auto ignore = [](const std::string&) {};
  if (const auto* message = std::get_if<ChatMessage>(&callback)) {
    REQUIRE(!message->user.empty() && !message->messageId.empty());
    QqbotSender sender({Answered::By::kMessage, message->messageId}, "", record, ignore);
    sender.SendGroupText(message->group.empty() ? message->user : message->group, message->text,
                         message->messageId);
    sender.SendDirectText(message->user, message->text, "0");
    for (const ApiCall& call : calls) CheckCall(call, message->messageId);
  } else if (const auto* event = std::get_if<PlatformEvent>(&callback)) {
    REQUIRE(!event->user.empty());
    QqbotSender sender({Answered::By::kEvent, event->eventId}, event->user, record, ignore);
    sender.SendGroupText(event->group, event->buttonData, "0");
    sender.SendDirectMarkdown(event->user, event->type, {"title", event->buttonData},
                              "{\"id\":\"" + event->interactionId + "\"}");
    if (!event->interactionId.empty()) sender.AnswerInteraction(event->interactionId, 0);
    if (!event->eventId.empty()) {
      for (const ApiCall& call : calls) CheckCall(call, event->eventId);
    }
  }
  return 0;
}
