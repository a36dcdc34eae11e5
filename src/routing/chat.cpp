/*
 * Both public sends go through Send, which picks the host call by chat kind; they differ only in
 * the message identifier passed.
 */
#include "routing/chat.h"

namespace yx {

void Chat::Answer(std::string_view text) { Send(text, messageId_); }

void Chat::Post(std::string_view text) { Send(text, "0"); }

void Chat::Send(std::string_view text, const std::string& messageId) {
  if (kind_ == ChatKind::kGroup) {
    host_.SendGroupText(where_, "\r\n" + std::string(text), messageId);
  } else {
    host_.SendDirectText(where_, std::string(text), messageId);
  }
}

}  // namespace yx
