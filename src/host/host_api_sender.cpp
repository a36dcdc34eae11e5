/*
 * Forwards each call of the routers' sender interface to one HostApi held by reference, so that
 * object must outlive this one. The texts the host gives back are dropped here, and nothing about
 * the outcome reaches the caller.
 */
#include "host/host_api_sender.h"

namespace yx {

void HostApiSender::SendGroupText(const std::string& group, const std::string& text,
                                  const std::string& messageId) {
  // The id belongs in fourth place; every parameter is a text, so a swap would still compile.
  api_.SendGroupText(group, text, /*third=*/{}, messageId);
}

void HostApiSender::SendDirectText(const std::string& user, const std::string& text,
                                   const std::string& messageId) {
  api_.SendDirectText(user, text, /*third=*/{}, messageId);
}

void HostApiSender::SendDirectMarkdown(const std::string& user, const std::string& templateId,
                                       const std::vector<std::string>& params,
                                       const std::string& keyboard) {
  api_.SendDirectMarkdown(user, /*second=*/{}, templateId, params, keyboard, /*sixth=*/{});
}

void HostApiSender::AnswerInteraction(const std::string& interactionId, int32_t code) {
  api_.AnswerInteraction(interactionId, code);
}

void HostApiSender::Log(const std::string& line) { api_.LogText(line); }

}  // namespace yx
