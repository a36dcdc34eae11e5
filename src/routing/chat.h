// The chat a message came from: where its replies go and how they are framed.
//
// In a group every reply is sent as "\r\n" + text, so that it starts on the line below the
// platform's mention of the player; in a one-to-one chat the text goes unchanged. The texts
// the router writes itself are kept without that leading "\r\n" and framed like any other
// reply, which gives exactly the group and the one-to-one forms.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "routing/host_sender.h"

namespace yx {

enum class ChatKind { kGroup, kDirect };

class Chat {
 public:
  // `where` is the group's identifier in a group and the sender's UserOpenId one-to-one;
  // `messageId` identifies the message being answered.
  Chat(ChatKind kind, std::string where, std::string messageId, HostSender& host)
      : kind_(kind), where_(std::move(where)), messageId_(std::move(messageId)), host_(host) {}

  // Sends the framed text as the answer to the triggering message.
  void Answer(std::string_view text);
  // Sends the framed text as a message that answers nothing (message identifier "0").
  void Post(std::string_view text);
  // Writes a line to the host log.
  void Log(const std::string& line) { host_.Log(line); }

  ChatKind kind() const { return kind_; }

 private:
  void Send(std::string_view text, const std::string& messageId);

  ChatKind kind_;
  std::string where_;
  std::string messageId_;
  HostSender& host_;
};

}  // namespace yx
