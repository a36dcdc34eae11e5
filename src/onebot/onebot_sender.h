// The routers' HostSender for one event that came through a OneBot connection: each reply
// becomes an OutgoingMessage for that connection (onebot/outgoing_message.h), the log lines
// go to the service's log. Markdown messages and button answers have no OneBot form; the
// routers reach them only through platform events, which the service does not route.
#pragma once

#include <functional>

#include "onebot/outgoing_message.h"
#include "routing/host_sender.h"
#include "service/service_log.h"

namespace yx::onebot {

class OneBotSender final : public HostSender {
 public:
  using Deliver = std::function<void(OutgoingMessage)>;
  OneBotSender(Deliver deliver, service::ServiceLog& log)
      : deliver_(std::move(deliver)), log_(log) {}

  void SendGroupText(const std::string& group, const std::string& text,
                     const std::string& messageId) override;
  void SendDirectText(const std::string& user, const std::string& text,
                      const std::string& messageId) override;
  void SendDirectMarkdown(const std::string& user, const std::string& templateId,
                          const std::vector<std::string>& params,
                          const std::string& keyboard) override;
  void AnswerInteraction(const std::string& interactionId, int32_t code) override;
  void Log(const std::string& line) override { log_.Line(line); }

 private:
  Deliver deliver_;
  service::ServiceLog& log_;
};

}  // namespace yx::onebot
