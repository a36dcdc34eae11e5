/*
 * Turns replies into ApiCall values without sending anything. The text functions share one
 * builder, while markdown and interaction answers assemble their own bodies. Ids are escaped in
 * the path but stay raw in the conversation key, whose leading letter keeps a group, a user and an
 * interaction with equal ids apart. The caller supplies the sequence number, as no count is kept
 * here.
 */
#include "qqbot/api_call.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace yx::qqbot {
namespace {

using Json = nlohmann::json;

constexpr int kTextMessage = 0;
constexpr int kMarkdownMessage = 2;

// Openids and ids are letters and digits; anything else is escaped so that no id can reach
// another path of the API.
std::string PathPiece(const std::string& id) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : id) {
    // Unsigned first: a negative char is undefined for isalnum and would index kDigits out of
    // range. For example "a/b" becomes "a%2Fb", since "/" is 0x2F.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '_') {
      out += c;
    } else {
      out += '%';
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0x0f];
    }
  }
  return out;
}

void Answer(Json& body, const Answered& answered, int32_t seq) {
  body[answered.by == Answered::By::kMessage ? "msg_id" : "event_id"] = answered.id;
  body["msg_seq"] = seq;
}

// Invalid UTF-8 in a player's text becomes U+FFFD; the default handler would throw instead.
std::string Dump(const Json& body) {
  return body.dump(/*indent=*/-1, /*indent_char=*/' ', /*ensure_ascii=*/false,
                   Json::error_handler_t::replace);
}

ApiCall Text(const std::string& path, const std::string& conversation, const std::string& what,
             const std::string& text, const Answered& answered, int32_t seq) {
  Json body{{"content", text}, {"msg_type", kTextMessage}};
  Answer(body, answered, seq);
  return {"POST", path, Dump(body), conversation, what};
}

}  // namespace

ApiCall GroupText(const std::string& group, const std::string& text, const Answered& answered,
                  int32_t seq) {
  return Text("/v2/groups/" + PathPiece(group) + "/messages", "g" + group, "group text to " + group,
              text, answered, seq);
}

ApiCall DirectText(const std::string& user, const std::string& text, const Answered& answered,
                   int32_t seq) {
  return Text("/v2/users/" + PathPiece(user) + "/messages", "u" + user, "text to user " + user,
              text, answered, seq);
}

ApiCall DirectMarkdown(const std::string& user, const std::string& templateId,
                       const std::vector<std::string>& params, const std::string& keyboardJson,
                       const Answered& answered, int32_t seq) {
  Json pairs = Json::array();
  // Stops before a key without a value: {"a", "1", "b"} yields only the pair a=1.
  for (size_t i = 0; i + 1 < params.size(); i += 2) {
    pairs.push_back({{"key", params[i]}, {"values", Json::array({params[i + 1]})}});
  }
  Json body{{"msg_type", kMarkdownMessage},
            {"markdown", {{"custom_template_id", templateId}, {"params", pairs}}}};
  // With exceptions off, malformed or empty JSON gives a discarded value, which is not an object,
  // so the message goes out without a keyboard.
  Json keyboard = Json::parse(keyboardJson, /*cb=*/nullptr, /*allow_exceptions=*/false);
  if (keyboard.is_object()) body["keyboard"] = keyboard;
  Answer(body, answered, seq);
  return {"POST", "/v2/users/" + PathPiece(user) + "/messages", Dump(body), "u" + user,
          "markdown to user " + user};
}

ApiCall InteractionAnswer(const std::string& interactionId, int32_t code) {
  return {"PUT", "/interactions/" + PathPiece(interactionId), Dump(Json{{"code", code}}),
          "i" + interactionId, "answer to interaction " + interactionId};
}

}  // namespace yx::qqbot
