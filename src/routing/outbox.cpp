/*
 * Turns each host call into a stored closure and later runs the closures against the real host.
 */
#include "routing/outbox.h"

namespace yx {

void Outbox::SendGroupText(const std::string& group, const std::string& text,
                           const std::string& messageId) {
  // Captured by value: the closure runs after the command has returned, when the strings behind
  // these references may be gone.
  calls_.push_back([=](HostSender& host) { host.SendGroupText(group, text, messageId); });
}

void Outbox::SendDirectText(const std::string& user, const std::string& text,
                            const std::string& messageId) {
  calls_.push_back([=](HostSender& host) { host.SendDirectText(user, text, messageId); });
}

void Outbox::SendDirectMarkdown(const std::string& user, const std::string& templateId,
                                const std::vector<std::string>& params,
                                const std::string& keyboard) {
  calls_.push_back(
      [=](HostSender& host) { host.SendDirectMarkdown(user, templateId, params, keyboard); });
}

void Outbox::AnswerInteraction(const std::string& interactionId, int32_t code) {
  calls_.push_back([=](HostSender& host) { host.AnswerInteraction(interactionId, code); });
}

void Outbox::Log(const std::string& line) {
  calls_.push_back([=](HostSender& host) { host.Log(line); });
}

void Outbox::DeliverTo(HostSender& host) const {
  // The list is not emptied here, so a second delivery would repeat the calls.
  for (const auto& call : calls_) call(host);
}

}  // namespace yx
