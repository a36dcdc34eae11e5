/*
 * Turns the routers' text replies into OutgoingMessages and hands them to the deliver_ callback;
 * it keeps no reply itself and reports no failure back to the router.
 */
#include "onebot/onebot_sender.h"

namespace yx::onebot {

void OneBotSender::SendGroupText(const std::string& group, const std::string& text,
                                 const std::string& messageId) {
  // The braces fill OutgoingMessage by position: conversation, target, replyTo, text. Three of
  // them are strings, so a swapped pair would still compile.
  deliver_({Conversation::kGroup, group, messageId, OneBotText(Conversation::kGroup, text)});
}

void OneBotSender::SendDirectText(const std::string& user, const std::string& text,
                                  const std::string& messageId) {
  deliver_({Conversation::kPrivate, user, messageId, OneBotText(Conversation::kPrivate, text)});
}

void OneBotSender::SendDirectMarkdown(const std::string& user, const std::string&,
                                      const std::vector<std::string>&, const std::string&) {
  log_.Line("a markdown message to user " + user + " has no OneBot form; not sent");
}

void OneBotSender::AnswerInteraction(const std::string&, int32_t) {}

}  // namespace yx::onebot
