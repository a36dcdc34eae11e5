/*
 * Turns each reply of the routers into an ApiCall and hands it to deliver_. The text and markdown
 * sends first settle what they answer through AnswerFor and stop with a log line when that is
 * empty. Only then do they take a number from NextSeq, so a reply that cannot be sent uses none
 * up.
 */
#include "qqbot/qqbot_sender.h"

namespace yx::qqbot {

Answered QqbotSender::AnswerFor(const std::string& messageId) const {
  if (messageId.empty() || messageId == "0") return playing_;
  // A real id is taken as a message's even while an event is being played.
  return {Answered::By::kMessage, messageId};
}

int32_t QqbotSender::NextSeq(const Answered& answered) {
  // The prefix keeps a message and an event with the same id apart. A new key starts at 0 and is
  // raised before use, so two replies to message "7" count under "m7" as 1 and 2.
  return ++seqs_[(answered.by == Answered::By::kMessage ? "m" : "e") + answered.id];
}

void QqbotSender::NotSendable(const std::string& what) {
  log_(what + " not sent: it answers no message or event, and the platform takes no other");
}

void QqbotSender::SendGroupText(const std::string& group, const std::string& text,
                                const std::string& messageId) {
  const Answered answered = AnswerFor(messageId);
  if (group.empty()) {
    if (presser_.empty() || answered.id.empty()) return NotSendable("a group text without a group");
    deliver_(DirectText(presser_, text, answered, NextSeq(answered)));
    return;
  }
  if (answered.id.empty()) return NotSendable("a group text to " + group);
  deliver_(GroupText(group, text, answered, NextSeq(answered)));
}

void QqbotSender::SendDirectText(const std::string& user, const std::string& text,
                                 const std::string& messageId) {
  const Answered answered = AnswerFor(messageId);
  if (answered.id.empty()) return NotSendable("a text to user " + user);
  deliver_(DirectText(user, text, answered, NextSeq(answered)));
}

void QqbotSender::SendDirectMarkdown(const std::string& user, const std::string& templateId,
                                     const std::vector<std::string>& params,
                                     const std::string& keyboard) {
  // This call carries no message id, so "0" makes it answer whatever is being played.
  const Answered answered = AnswerFor("0");
  if (answered.id.empty()) return NotSendable("a markdown message to user " + user);
  deliver_(DirectMarkdown(user, templateId, params, keyboard, answered, NextSeq(answered)));
}

void QqbotSender::AnswerInteraction(const std::string& interactionId, int32_t code) {
  deliver_(InteractionAnswer(interactionId, code));
}

}  // namespace yx::qqbot
